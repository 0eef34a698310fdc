"""The module rates as mesher-rate does: its arrays and ratings equal mesher-rate's csv bit for
bit, every column, over sweeps that hold spur and helical sets, members without J, sets that
cannot be rated and over-speed points, with and without a load, the designer's factors and SI
units."""

import subprocess

import numpy as np
import pytest

import mesher
from conftest import (RATE, array_bits, assert_rating_is_row, assert_same_as_csv, option_kwargs, run_rate,
                      single_bits, vary_args, vary_values)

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
                                              "face_width": "0.5:3:0.5"}),
    # Every material and two outside the table, with stress numbers given for all of them; the
    # irons and bronzes take hardness kind 3, which has no stress cycle curve for a life.
    "every material": ({"helical_flag": 1, "helix_angle": 15},
                       {"gear_material": "0:8:1", "gear_sat": "23000:23000:1", "gear_sac": "65000:65000:1",
                        "normal_diametral_pitch": "4:24:1", "face_width": "0.5:3:0.5"}),
}
# mesher-rate's options, given to the module by the same names: the load, the designer's
# factors (a life on the curves, reliability, overload, temperature by its rule), the factors
# given directly, each with and without a load.
FACTORS = ["--life-hours", "50000", "--reliability", "0.999", "--application-factor", "1.25",
           "--temperature", "200"]
DIRECT = ["--life-factor-pitting", "0.9", "--life-factor-bending", "0.95", "--temperature-factor", "1.1",
          "--size-factor", "1.05", "--surface-condition-factor", "1.1", "--reliability-factor-pitting", "1.2",
          "--cycles", "1e9", "--life-curve", "critical"]
LOADS = {"no load": [], "1.2 hp": ["--power", "1.2"], "1.2 hp x 1.4": ["--power", "1.2", "--service-factor", "1.4"],
         "factors": FACTORS, "factors at 1.2 hp": ["--power", "1.2", *FACTORS],
         "direct factors at 0.7 hp x 1.2": ["--power", "0.7", "--service-factor", "1.2", *DIRECT]}


def set_args(settings):
    return [a for name, value in settings.items() for a in ("--set", f"{name}={value}")]


@pytest.mark.parametrize("load", LOADS)
@pytest.mark.parametrize("case", SWEEPS)
def test_grid_sweep_equals_csv(case, load):
    settings, fields = SWEEPS[case]
    args = ["--defaults", *set_args(settings), *LOADS[load], *vary_args(fields)]
    gs = mesher.GearSet.defaults().replace(**settings)
    sweep = lambda: mesher.sweep(gs, grid=True, **{n: vary_values(s) for n, s in fields.items()},  # noqa: E731
                                 **option_kwargs(LOADS[load]))
    refused = subprocess.run([RATE, *args], capture_output=True, text=True, check=False)
    if refused.returncode == 2:
        # Refused alike, for the same reasons.
        with pytest.raises(ValueError) as caught:
            sweep()
        reasons = [line.removeprefix("mesher-rate: (defaults): ") for line in refused.stderr.splitlines()
                   if line.startswith("mesher-rate: (defaults): ")]
        assert reasons and str(caught.value) == "; ".join(reasons)
        return
    columns = run_rate(*args)
    arrays = sweep()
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
    "through-hardened at 300 BHN": {"gear_brinell": 300, "pinion_brinell": 300},
    "tooth numbers": {"pinion_teeth": 21, "gear_teeth": 70, "helix_angle": 15, "helical_flag": 1},
}


@pytest.mark.parametrize("load", LOADS)
@pytest.mark.parametrize("case", SETS)
def test_rate_equals_csv_row(case, load):
    columns = run_rate("--defaults", *set_args(SETS[case]), *LOADS[load])
    gs = mesher.GearSet.defaults().replace(**SETS[case])
    assert_rating_is_row(mesher.rate(gs, **option_kwargs(LOADS[load])), columns)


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


# Under SI the swept fields take SI values and every column with a unit is written in it.
SI_OPTIONS = {"si": ["--units", "si"], "si at 0.9 kW": ["--units", "si", "--power", "0.9"],
              "si with factors at 0.9 kW x 1.3": ["--units", "si", "--power", "0.9", "--service-factor", "1.3",
                                                  *FACTORS]}
SI_SWEEPS = {
    "spur": ({}, {"face_width": "12:76:8", "pinion_rpm": "-150:10000:500", "pinion_protuberance_factor": "0:1.6:0.4"}),
    "helical": ({"helical_flag": 1}, {"helix_angle": "0:35:5", "normal_module": "1:6:0.5"}),
    "teeth and hardness": ({}, {"pinion_teeth": "12:40:4", "gear_brinell": "180:400:55"}),
}


@pytest.mark.parametrize("options", SI_OPTIONS)
@pytest.mark.parametrize("case", SI_SWEEPS)
def test_si_sweep_equals_csv(case, options):
    settings, fields = SI_SWEEPS[case]
    columns = run_rate("--defaults", *set_args(settings), *SI_OPTIONS[options], *vary_args(fields))
    gs = mesher.GearSet.defaults().replace(**settings)
    arrays = mesher.sweep(gs, grid=True, **{n: vary_values(s) for n, s in fields.items()},
                          **option_kwargs(SI_OPTIONS[options]))
    assert_same_as_csv(arrays, columns)
    if "--power" in SI_OPTIONS[options]:
        assert "tangential_load_n" in arrays and "gear_pitting_kw" in arrays


def test_tooth_numbers_and_hardness_sweep_equals_csv():
    fields = {"pinion_teeth": "12:40:1", "gear_brinell": "180:400:20"}
    options = ["--power", "1", *FACTORS]
    columns = run_rate("--defaults", *options, *vary_args(fields))
    arrays = mesher.sweep(mesher.GearSet.defaults(), grid=True, **{n: vary_values(s) for n, s in fields.items()},
                          **option_kwargs(options))
    assert_same_as_csv(arrays, columns)
    # The gear's stress numbers follow its hardness, so its pitting capacity rises with it.
    assert len(set(arrays["gear_pitting_hp"][arrays["pinion_teeth"] == 30])) > 5


@pytest.mark.parametrize("options", [["--units", "si"], FACTORS, ["--units", "si", *FACTORS]])
@pytest.mark.parametrize("field", ["face_width", "gear_brinell"])
def test_solve_with_options_equals_csv_rows(defaults, field, options):
    power = "0.9" if "si" in options else "1.2"
    columns = run_rate("--defaults", "--power", power, "--service-factor", "1.1", *options, "--solve", field)
    rows = mesher.solve(defaults, field, float(power), 1.1, **option_kwargs(options))
    assert len(rows) == len(columns["problem"]) >= 1
    for k, rating in enumerate(rows):
        assert_rating_is_row(rating, columns, k)


def test_values_of_any_layout_and_type():
    """A strided view, a list, whole numbers and singles give the points their values say."""
    faces = np.arange(0.5, 3.0, 0.125)
    expected = mesher.sweep(mesher.GearSet.defaults(), face_width=faces[::2].copy())
    for given in (faces[::2], list(faces[::2]), np.float32(faces[::2]), faces.reshape(-1, 2)[:, 0]):
        a = mesher.sweep(mesher.GearSet.defaults(), face_width=given)
        for name in expected:
            np.testing.assert_array_equal(a[name], expected[name], err_msg=name)


def test_diameter_sweep_keeps_the_value_given_beside_the_value_rated():
    # Diameters between whole tooth numbers are rated snapped to them: the swept value leads the
    # row under its own name, the rated one stays under the geometry column's.
    fields = {"pinion_diameter": "1.49:1.51:0.002"}
    columns = run_rate("--defaults", *vary_args(fields))
    arrays = mesher.sweep(mesher.GearSet.defaults(), pinion_diameter=vary_values(fields["pinion_diameter"]))
    assert_same_as_csv(arrays, columns)
    assert arrays["swept_pinion_diameter"][0] == np.float32(1.49)
    assert set(arrays["pinion_diameter"].tolist()) <= {np.float32(17 / 12), np.float32(1.5), np.float32(19 / 12)}
    rows = mesher.solve(mesher.GearSet.defaults(), "pinion_diameter", 1.0)
    assert [(r.solved_pinion_diameter, r.pinion_diameter) for r in rows] == [(np.float32(1.9833337), np.float32(2))]


@pytest.mark.parametrize("mm", [33.9966, 77.1413, 122.7644])
def test_a_value_in_si_is_rounded_once_as_set_rounds_it(mm):
    """A face width in mm swept by the module is the record's single rounded once from the double,
    as mesher-rate's --set rounds it: the same row but for the swept column."""
    columns = run_rate("--defaults", "--units", "si", "--power", "1", "--set", f"face_width={mm}")
    arrays = mesher.sweep(mesher.GearSet.defaults(), face_width=[mm], units="si", power=1)
    assert array_bits(arrays.pop("face_width_mm")) == single_bits([str(mm)])
    assert_same_as_csv(arrays, columns)


@pytest.mark.parametrize("kw", [0.56, 0.95, 1.2])
def test_a_solved_answer_in_si_carries_when_given_back(kw):
    """The answer of solve() under SI is mesher-rate's, the shortest value that gives its single
    back: swept at that value, or given to mesher-rate as it prints, the set carries the load."""
    gs = mesher.GearSet.defaults()
    answer = mesher.solve(gs, "face_width", kw, units="si")[0].face_width_mm
    assert str(answer) == run_rate("--defaults", "--units", "si", "--power", str(kw), "--solve", "face_width")[
        "face_width_mm"][0]
    assert mesher.sweep(gs, face_width=[answer], units="si", power=kw)["carries"][0]
    back = subprocess.run([RATE, "--defaults", "--units", "si", "--power", str(kw), "--set", f"face_width={str(answer)}"],
                          capture_output=True, check=False)
    assert back.returncode == 0
