"""The sweep as a pandas DataFrame, and the arrays' kinds."""

import collections
import sys

import numpy as np
import pandas

import mesher


def test_frame_holds_the_arrays_of_the_sweep(defaults):
    fields = {"face_width": np.linspace(0.5, 3.0, 11), "pinion_rpm": np.float64([-50.0, 900.0])}
    arrays = mesher.sweep(defaults, grid=True, power=1.0, **fields)
    frame = mesher.sweep_frame(defaults, grid=True, power=1.0, **fields)
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == list(arrays)
    assert len(frame) == 22
    for name, values in arrays.items():
        assert frame[name].dtype == values.dtype, name
        np.testing.assert_array_equal(frame[name].to_numpy(), values, err_msg=name)


def test_arrays_are_singles_flags_and_texts(defaults):
    a = mesher.sweep(defaults, power=1.0, face_width=[1.0, 2.0], pinion_rpm=[-50.0, 900.0])
    kinds = {name: values.dtype.kind for name, values in a.items()}
    assert kinds.pop("over_velocity_limit") == "b" and kinds.pop("carries") == "b"
    assert kinds.pop("problem") == "O" and kinds.pop("governing") == "O"
    assert set(kinds.values()) == {"f"} and all(a[n].dtype == np.float32 for n in kinds)
    # The first point cannot be rated: its rating's cells are NaN, its texts say why or are None.
    assert np.isnan(a["gear_pitting_hp"][0]) and not np.isnan(a["gear_pitting_hp"][1])
    assert isinstance(a["problem"][0], str) and a["problem"][1] is None
    assert a["governing"][0] is None and a["governing"][1] == "gear pitting"


def test_text_cells_hold_one_reference_each(defaults):
    # Runs of None and of texts, on several threads: each cell holds one reference to its object,
    # and letting the arrays go gives every reference back. None's count also moves with the
    # interpreter's own work, by a few.
    speeds = np.tile(np.float64([-50.0] * 300 + [900.0] * 500 + [-20.0] * 200), 40)
    nones = sys.getrefcount(None)
    a = mesher.sweep(defaults, threads=4, power=1.0, pinion_rpm=speeds)
    for name in ("problem", "governing"):
        uses = collections.Counter(id(c) for c in a[name] if c is not None)
        texts = {id(c): c for c in a[name] if c is not None}
        assert texts, name
        for key in texts:
            held = sys.getrefcount(texts[key])  # the cells, `texts` and getrefcount's argument
            assert held == uses[key] + 2, name
        del texts
    empty = np.count_nonzero(a["problem"] == None) + np.count_nonzero(a["governing"] == None)  # noqa: E711
    held = sys.getrefcount(None) - nones
    assert abs(held - empty) < 20
    del a
    held = sys.getrefcount(None) - nones
    assert abs(held) < 20


def test_empty_arrays_give_an_empty_sweep(defaults):
    a = mesher.sweep(defaults, face_width=np.float64([]))
    assert all(len(v) == 0 for v in a.values())
    assert mesher.sweep_frame(defaults, face_width=[]).empty
