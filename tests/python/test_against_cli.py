"""The module rates as mesher-rate does: its arrays and ratings equal mesher-rate's csv bit for
bit, over sweeps that hold spur and helical sets, members without J, sets that cannot be rated
and over-speed points, with and without a load."""

import numpy as np
import pytest

import mesher
from conftest import assert_rating_is_row, assert_same_as_csv, run_rate, vary_args, vary_values

# Many of the points lie outside the entry screens' ranges on purpose; the warnings are tested
# with the gear sets.
pytestmark = pytest.mark.filterwarnings("ignore::UserWarning")

# Each a set on top of the defaults and a grid of mesher-rate's --vary ranges, the last fastest.
# Pinion protuberance from 1.2 up leaves the pinion without J; speeds below 0 cannot be rated;
# the fastest speeds pass the pitch line velocity limit.
SWEEPS = {
    "spur": ({}, {"pinion_protuberance_factor": "0:1.6:0.1", "face_width": "0.5:3:0.25",
                  "pinion_rpm": "-150:10000:250"}),
    "helical": ({"helix_angle": 20, "helical_flag": 1},
                {"pinion_protuberance_factor": "0:3:0.15", "face_width": "0.5:3:0.25",
                 "pinion_rpm": "-150:10000:250"}),
    "helix and pitch": ({"helical_flag": 1}, {"helix_angle": "0:35:2.5", "normal_diametral_pitch": "4:24:1",
                                              "gear_material": "0:8:1"}),
}
LOADS = {"no load": [], "1.2 hp": ["--power", "1.2"], "1.2 hp x 1.4": ["--power", "1.2", "--service-factor", "1.4"]}


def set_args(settings):
    return [a for name, value in settings.items() for a in ("--set", f"{name}={value}")]


def load_kwargs(args):
    kw = {}
    if "--power" in args:
        kw["power"] = float(args[args.index("--power") + 1])
    if "--service-factor" in args:
        kw["service_factor"] = float(args[args.index("--service-factor") + 1])
    return kw


@pytest.mark.parametrize("load", LOADS)
@pytest.mark.parametrize("case", SWEEPS)
def test_grid_sweep_equals_csv(case, load):
    settings, fields = SWEEPS[case]
    columns = run_rate("--defaults", *set_args(settings), *LOADS[load], *vary_args(fields))
    gs = mesher.GearSet.defaults().replace(**settings)
    arrays = mesher.sweep(gs, grid=True, **{n: vary_values(s) for n, s in fields.items()}, **load_kwargs(LOADS[load]))
    assert len(arrays["problem"]) > 1000
    assert_same_as_csv(arrays, columns)


def test_sweeps_hold_each_kind_of_point():
    """The cases above are only strong if their points are of every kind."""
    settings, fields = SWEEPS["spur"]
    a = mesher.sweep(mesher.GearSet.defaults().replace(**settings), grid=True, power=1.2,
                     **{n: vary_values(s) for n, s in fields.items()})
    problems = {p for p in a["problem"] if p is not None}
    assert np.isnan(a["J_pinion"]).any() and not np.isnan(a["J_gear"][~np.isnan(a["I"])]).any()
    assert np.isnan(a["I"]).any() and not np.isnan(a["pinion_teeth"]).any()
    assert a["over_velocity_limit"].any() and a["carries"].any() and not a["carries"].all()
    assert len(problems) >= 2


@pytest.mark.parametrize("shard", [(0, 1), (0, 3), (2, 3), (6, 7)])
def test_shard_equals_csv_shard(shard):
    k, n = shard
    fields = {"face_width": "0.5:3:0.05", "pinion_rpm": "100:3000:500"}
    columns = run_rate("--defaults", "--power", "1", "--shard", f"{k}/{n}", *vary_args(fields))
    arrays = mesher.sweep(mesher.GearSet.defaults(), grid=True, shard=shard, power=1,
                          **{name: vary_values(s) for name, s in fields.items()})
    assert_same_as_csv(arrays, columns)


def test_side_by_side_arrays_are_the_grid_points():
    """grid=False with the grid's points spelt out rates the same points in the same order."""
    faces, speeds = vary_values("0.5:3:0.5"), vary_values("-100:2000:300")
    grid = mesher.sweep(mesher.GearSet.defaults(), grid=True, face_width=faces, pinion_rpm=speeds)
    f, s = np.meshgrid(faces, speeds, indexing="ij")
    side = mesher.sweep(mesher.GearSet.defaults(), face_width=f.ravel(), pinion_rpm=s.ravel())
    for name in grid:
        np.testing.assert_array_equal(side[name], grid[name], err_msg=name)


def test_single_number_goes_with_every_point():
    a = mesher.sweep(mesher.GearSet.defaults(), face_width=[1.0, 2.0, 3.0], pinion_rpm=900)
    b = mesher.sweep(mesher.GearSet.defaults().replace(pinion_rpm=900), face_width=[1.0, 2.0, 3.0])
    np.testing.assert_array_equal(a["pinion_rpm"], np.float32([900, 900, 900]))
    for name in b:
        np.testing.assert_array_equal(a[name], b[name], err_msg=name)


# Single sets: the defaults, a helical one, a pinion without J, one that cannot be rated.
SETS = {
    "defaults": {},
    "helical": {"helix_angle": 25, "helical_flag": 1, "face_width": 1.5},
    "pinion without J": {"pinion_protuberance_factor": 1.6},
    "cannot be rated": {"pinion_rpm": -150},
    "no material": {"gear_material": 9},
}


@pytest.mark.parametrize("load", LOADS)
@pytest.mark.parametrize("case", SETS)
def test_rate_equals_csv_row(case, load):
    columns = run_rate("--defaults", *set_args(SETS[case]), *LOADS[load])
    gs = mesher.GearSet.defaults().replace(**SETS[case])
    assert_rating_is_row(mesher.rate(gs, **load_kwargs(LOADS[load])), columns)


def test_defaults_print_as_mesher_rate_writes_them(defaults):
    assert str(mesher.rate(defaults).gear_pitting_hp) == "1.0029601"


@pytest.mark.parametrize("field, power, sf, bounds", [
    ("face_width", 1.5, 1.0, None),
    ("normal_diametral_pitch", 0.8, 1.25, None),
    ("quality_number", 1.0, 1.0, (5, 11)),
    ("pinion_diameter", 2.0, 1.0, (0.5, 6.0)),
])
def test_solve_equals_csv_rows(defaults, field, power, sf, bounds):
    solve_arg = field if bounds is None else f"{field}={bounds[0]}:{bounds[1]}"
    columns = run_rate("--defaults", "--power", str(power), "--service-factor", str(sf), "--solve", solve_arg)
    low, high = bounds if bounds else (None, None)
    rows = mesher.solve(defaults, field, power, sf, low=low, high=high)
    assert len(rows) == len(columns["problem"]) >= 1
    for k, rating in enumerate(rows):
        assert_rating_is_row(rating, columns, k)
