#include "cli/rate_help.h"

#include <cstring>

#include "cli/rate_options.h"
#include "model/record.h"

namespace mesher {

namespace {

constexpr const char* kUsageHead =
    "Usage: mesher-rate [OPTION]... FILE...       (a FILE of - is standard input)\n"
    "       mesher-rate --defaults [OPTION]... [FILE]...\n"
    "Rates gear-set description files by AGMA 218.01-1982 as MESHER does after\n"
    "loading them.\n"
    "\n";

constexpr const char* kUsageTail =
    "\n"
    "Exit status: 0 rated (and, with --power, every set carries the load), 1 a file\n"
    "could not be read or an output not written, 2 a usage error, 3 a set does not\n"
    "carry the load of --power.\n"
    "Record fields:";

// The help text starts in this column; a longer name and argument leave one blank before it.
constexpr std::size_t kHelpColumn = 21;

// One option's lines: its name and argument, then its help lines in the help column.
void AppendOptionHelp(std::string& out, const OptionEntry& o) {
  std::string left = std::string("  ") + o.name;
  if (o.argument) left += std::string(" ") + o.argument;
  left.append(left.size() + 1 < kHelpColumn ? kHelpColumn - left.size() : 1, ' ');
  const char* line = o.help;
  for (bool first = true; *line; first = false) {
    const char* end = std::strchr(line, '\n');
    const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
    out += first ? left : std::string(kHelpColumn, ' ');
    out.append(line, length);
    out += '\n';
    line += length + (end ? 1 : 0);
  }
}

// The field names, as many to a line as fit in 80 columns.
void AppendFieldNames(std::string& out) {
  std::string line = " ";
  for (const FieldInfo& f : kFields) {
    if (line.size() + 1 + std::strlen(f.name) > 80) {
      out += "\n" + line;
      line = " ";
    }
    line += std::string(" ") + f.name;
  }
  out += "\n" + line + "\n";
}

std::string RoffName(const char* name) {
  std::string text;
  for (const char* c = name; *c; ++c) {
    if (*c == '-') text += '\\';
    text += *c;
  }
  return text;
}

}  // namespace

std::string RateUsageText() {
  std::string out = kUsageHead;
  std::string plain;  // the options without a help text, listed together on one line
  for (const OptionEntry& o : RateOptionTable()) {
    if (o.help) {
      AppendOptionHelp(out, o);
      continue;
    }
    plain += (plain.empty() ? "  " : ", ") + std::string(o.name);
  }
  if (!plain.empty()) out += plain + "\n";
  out += kUsageTail;
  AppendFieldNames(out);
  return out;
}

std::string ManualOptionsSection() {
  std::string out;
  for (const OptionEntry& o : RateOptionTable()) {
    out += ".TP\n";
    out += o.argument ? ".BI " + RoffName(o.name) + " " + o.man_argument : ".B " + RoffName(o.name);
    out += "\n";
    out += o.manual;
    out += "\n";
  }
  return out;
}

}  // namespace mesher
