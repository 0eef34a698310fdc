"""Shared by the module's tests: mesher-rate run on the same points, its csv read back as
columns, and the comparison of those columns with the module's arrays bit for bit."""

import csv
import io
import math
import os
import subprocess

import numpy as np
import pytest

import mesher

RATE = os.environ.get("MESHER_RATE_BINARY", "mesher-rate")


def run_rate(*args):
    """mesher-rate's csv for the arguments: its header's columns and a list of cells per column."""
    done = subprocess.run([RATE, "--format", "csv", *args], capture_output=True, text=True, check=False)
    assert done.returncode in (0, 3), done.stderr
    rows = list(csv.reader(io.StringIO(done.stdout)))
    header, body = rows[0], rows[1:]
    return {name: [row[k] for row in body] for k, name in enumerate(header)}


def vary_values(text):
    """The values of mesher-rate's --vary FROM:TO:STEP, worked out as it does, in double."""
    start, stop, step = (float(x) for x in text.split(":"))
    count = math.floor((stop - start) / step + 1e-6) + 1
    return start + np.arange(count, dtype=np.float64) * step


def vary_args(fields):
    """--vary options for a {field: "FROM:TO:STEP"} mapping, in its order."""
    return [a for name, sweep in fields.items() for a in ("--vary", f"{name}={sweep}")]


def single_bits(cells):
    """The bits of each csv number as a single; an empty cell is None."""
    return [None if c == "" else int(np.float32(float(c)).view(np.uint32)) for c in cells]


def array_bits(values):
    return [None if np.isnan(v) else int(np.float32(v).view(np.uint32)) for v in values]


def module_columns(columns):
    """The csv columns the module gives: every one but the file name."""
    return [name for name in columns if name != "file"]


def option_kwargs(args):
    """The keyword arguments of the module for mesher-rate's options: --power P, --units U,
    --life-hours H, ... as power=P, units=U, life_hours=H (numbers as float, texts as they are)."""
    kw = {}
    for option, value in zip(args[::2], args[1::2]):
        name = option[2:].replace("-", "_")
        try:
            kw[name] = float(value)
        except ValueError:
            kw[name] = value
    return kw


def assert_same_as_csv(arrays, columns):
    """Every csv column the module gives equals its array of that name, cell by cell: numbers
    bit for bit (empty as NaN), flags, texts (empty as None)."""
    expected = module_columns(columns)
    assert list(arrays) == expected
    for name in expected:
        cells, values = columns[name], arrays[name]
        assert len(values) == len(cells), name
        if values.dtype == np.float32:
            assert array_bits(values) == single_bits(cells), name
        elif values.dtype == np.bool_:
            assert [("true" if v else "false") for v in values] == cells, name
        elif values.dtype == np.int64:
            assert [str(v) for v in values] == cells, name
        else:
            assert [("" if v is None else v) for v in values] == cells, name


def assert_rating_is_row(rating, columns, row=0):
    """A Rating equals row `row` of mesher-rate's csv: the same columns, numbers bit for bit (a
    solved value in SI, a float, as its text)."""
    values = rating.to_dict()
    assert list(values) == module_columns(columns)
    for name, value in values.items():
        cell = columns[name][row]
        if isinstance(value, bool):
            assert ("true" if value else "false") == cell, name
        elif isinstance(value, str):
            assert value == cell, name
        elif value is None:
            assert cell == "", name
        elif isinstance(value, float):
            # A solved value in SI: the number mesher-rate writes, the shortest that gives its single back.
            assert repr(value) == cell, name
        else:
            assert isinstance(value, np.float32), name
            assert single_bits([cell]) == [int(value.view(np.uint32))], name


@pytest.fixture
def defaults():
    return mesher.GearSet.defaults()
