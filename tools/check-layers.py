#!/usr/bin/python3
"""The layer rule of src/, checked on the includes of every source file.

Each folder of src/ is a layer with a library mesher_<folder>. A file of a layer may include
the headers of its own layer and of the layers its library links, directly or through them;
the links come from the build (a file the build generates, one line per layer:
"layer: <the library's LINK_LIBRARIES>"). A folder whose library this build does not make is
not compiled either: its includes of other layers are not checked, and the check says so. Anywhere in src/ a relative include ("../x.h") is
refused, since it walks around the include roots that keep the layers apart, and so is an
ncurses header outside src/terminal/, the only layer that talks to the terminal. The module in
src/python/ binds the study layer and includes no header of src/cli/ (mesher-rate's command
line), whatever its library links.

  check-layers.py --src DIR --links FILE   checks the tree; exit status 1 with one line per fault
  check-layers.py --self-test              plants each fault in a scratch tree and checks that
                                           it is caught, and that a clean tree passes
"""

import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Headers of ncurses and of the libraries that come with it.
NCURSES = re.compile(r'^(ncursesw?/.*|n?curses\.h|term\.h|termcap\.h|unctrl\.h|panel\.h|menu\.h|form\.h|'
                     r'curses_dll\.h|ncurses_dll\.h|eti\.h|tic\.h|term_entry\.h)$')
TERMINAL_LAYER = 'terminal'
# A layer and a layer it never includes, whatever it links.
NEVER_INCLUDED = {'python': 'cli'}
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.cxx', '.inc')


def read_links(path, layers):
    """The layers each layer's library links directly, from the build's links file."""
    links = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            if ':' not in line:
                continue
            layer, _, libraries = line.partition(':')
            layer = layer.strip()
            named = re.findall(r'\bmesher_(\w+)', libraries)
            links[layer] = {name for name in named if name in layers and name != layer}
    return links


def reachable(layer, links):
    """The layers `layer` reaches through its links and theirs."""
    seen, todo = set(), list(links.get(layer, ()))
    while todo:
        other = todo.pop()
        if other not in seen:
            seen.add(other)
            todo.extend(links.get(other, ()))
    return seen


def source_files(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def check(src, links_path, notes=None):
    """One line per fault of the tree under `src`; the folders not built go to `notes`."""
    layers = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    links = read_links(links_path, layers)
    faults = []
    unbuilt = sorted(layers - set(links))
    if unbuilt and notes is not None:
        notes.append('not built here, so not checked against links: ' + ', '.join(f'src/{d}/' for d in unbuilt))
    for path in source_files(src):
        rel = os.path.relpath(path, src)
        parts = rel.split(os.sep)
        layer = parts[0] if len(parts) > 1 else None  # None: a file directly in src/
        allowed = reachable(layer, links) if layer in links else None
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(2).strip()
                close = '>' if m.group(1) == '<' else '"'
                where = f'src/{rel}:{number}: #include {m.group(1)}{header}{close}'
                if header.startswith('../') or '/../' in header or header == '..':
                    faults.append(f'{where}: a relative include; name the header from its layer\'s root')
                    continue
                if NCURSES.match(header) and layer != TERMINAL_LAYER:
                    faults.append(f'{where}: an ncurses header outside src/{TERMINAL_LAYER}/')
                    continue
                first = header.split('/')[0]
                if '/' in header and NEVER_INCLUDED.get(layer) == first:
                    faults.append(f'{where}: src/{layer}/ includes no {first}/ header; reach it through the study layer')
                    continue
                if layer is None or allowed is None or '/' not in header or first not in layers or first == layer:
                    continue
                if first not in allowed:
                    names = ', '.join(sorted(allowed)) or 'no other layer'
                    faults.append(f'{where}: the layer {layer} links {names}, not {first}')
    return faults


def self_test():
    """Each planted fault is caught, and nothing in a clean tree is."""
    links = ('model: mesher_options\n'
             'rating: mesher_options;mesher_model\n'
             'ui: mesher_options;mesher_model\n'
             'screens: mesher_options;mesher_model;mesher_rating;mesher_ui\n'
             'terminal: mesher_ui;/usr/lib/libncursesw.so\n'
             'study: mesher_options;mesher_model;mesher_rating\n'
             'cli: mesher_model;mesher_rating;mesher_study\n')
    clean = {
        'model/record.h': '#pragma once\n#include <string>\n',
        'rating/rating.cpp': '#include "rating/rating.h"\n#include "model/record.h"\n',
        'rating/rating.h': '#include "model/record.h"\n',
        'ui/screen.cpp': '#include "ui/screen.h"\n#include "model/numtext.h"\n',
        'screens/flow.cpp': '#include "rating/rating.h"\n#include "ui/screen.h"\n#include "model/x.h"\n',
        'terminal/terminal.cpp': '#include <ncursesw/curses.h>\n#include "ui/screen.h"\n#include "model/x.h"\n',
        'study/solve.cpp': '#include "study/solve.h"\n#include "rating/rating.h"\n#include "model/record.h"\n',
        'cli/rate_main.cpp': '#include "cli/rate_cli.h"\n#include "study/solve.h"\n#include <vector>\n',
        'main.cpp': '#include "screens/flow.h"\n#include "terminal/terminal.h"\n',
        # A folder without a library in this build: not compiled, so its links are not checked.
        'python/module.cpp': '#include "model/record.h"\n#include "screens/flow.h"\n',
    }
    planted = [
        ('rating/geometry.cpp', '#include "../ui/screen.h"\n', 'a relative include'),
        ('screens/panel.cpp', '#include <ncursesw/curses.h>\n', 'an ncurses header'),
        ('ui/keys.h', '  #  include <curses.h>\n', 'an ncurses header'),
        ('main.cpp', '#include "../tests/support/harness.h"\n', 'a relative include'),
        ('rating/bending.cpp', '#include "ui/screen.h"\n', 'links model, not ui'),
        ('model/files.cpp', '#include "rating/rating.h"\n', 'links no other layer, not rating'),
        ('cli/solve.cpp', '#include "screens/flow.h"\n', 'links model, rating, study, not screens'),
        ('study/solve.cpp', '#include "cli/rate_options.h"\n', 'links model, rating, not cli'),
        ('terminal/keys.cpp', '#include "rating/rating.h"\n', 'links model, ui, not rating'),
        ('python/module.cpp', '#include "../model/record.h"\n', 'a relative include'),
        ('python/module.cpp', '#include <ncurses.h>\n', 'an ncurses header'),
        ('python/module.cpp', '#include "cli/rate_options.h"\n', 'src/python/ includes no cli/ header'),
        ('python/sweep_arrays.h', '  # include <cli/row_writer.h>\n', 'src/python/ includes no cli/ header'),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        def tree(name, files):
            src = os.path.join(scratch, name, 'src')
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                with open(os.path.join(src, rel), 'a', encoding='utf-8') as f:
                    f.write(text)
            links_path = os.path.join(scratch, name, 'links.txt')
            with open(links_path, 'w', encoding='utf-8') as f:
                f.write(links)
            return check(src, links_path)

        found = tree('clean', clean)
        if found:
            failures.append('a clean tree: ' + '; '.join(found))
        for n, (rel, line, expected) in enumerate(planted):
            files = dict(clean)
            files[rel] = files.get(rel, '') + line
            found = tree(f'planted{n}', files)
            if len(found) != 1 or expected not in found[0] or f'src/{rel}:' not in found[0]:
                failures.append(f'{line.strip()} in src/{rel}: expected one fault "{expected}", got {found}')
    for failure in failures:
        print('self-test: ' + failure)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description='Checks the layer rule of src/.')
    parser.add_argument('--src')
    parser.add_argument('--links')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.src or not args.links:
        parser.error('--src and --links are needed')
    notes = []
    faults = check(args.src, args.links, notes)
    for note in notes:
        print(note)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) break the layer rule')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
