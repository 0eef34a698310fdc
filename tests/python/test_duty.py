"""The module's duty= keyword: a spectrum as a DataFrame or a list of dicts rates as mesher-rate's
--duty of the same bins, bit for bit, in rate(), sweep(), solve() and on a Dask cluster's workers;
a bad spectrum is a ValueError naming the row and column."""

import os
import subprocess

import numpy as np
import pandas
import pytest

import mesher
from conftest import RATE, assert_rating_is_row, assert_same_as_csv, run_rate, vary_args, vary_values

SOURCE = os.environ.get("MESHER_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
JOB25 = os.path.join(SOURCE, "examples", "job25.ORS")
DUTY_CSV = os.path.join(SOURCE, "examples", "duty.csv")

# The example's bins (shares of the life, pinion torque in lb in, speeds in rpm).
BINS = [{"share": 0.1, "pinion_torque": 180, "pinion_rpm": 350}, {"share": 0.2, "pinion_torque": 270, "pinion_rpm": 875},
        {"share": 0.4, "pinion_torque": 810, "pinion_rpm": 1400}, {"share": 0.3, "pinion_torque": 900, "pinion_rpm": 1750}]


@pytest.fixture
def job25():
    return mesher.GearSet.load(JOB25)


@pytest.mark.parametrize("service_factor", [0.58, 1.0])
@pytest.mark.parametrize("as_frame", [False, True])
def test_rate_over_duty_is_mesher_rate_duty(job25, as_frame, service_factor):
    duty = pandas.DataFrame(BINS) if as_frame else BINS
    rating = mesher.rate(job25, duty=duty, life_hours=20000, service_factor=service_factor)
    columns = run_rate("--duty", DUTY_CSV, "--life-hours", "20000", "--service-factor", str(service_factor), JOB25)
    assert_rating_is_row(rating, columns)
    assert rating.carries == (service_factor < 0.6)


def test_a_missing_cell_is_refused_as_the_files_empty_cell(job25, tmp_path):
    """A NaN cell of a DataFrame and a key a dict leaves out are missing values, refused as an
    empty cell of a duty file is."""
    frame = pandas.DataFrame([{"hours": 100.0, "power": 20.0}, {"hours": 50.0, "power": 30.0, "pinion_rpm": 900.0}])
    assert np.isnan(frame["pinion_rpm"][0])
    listed = [{"hours": 100.0, "power": 20.0}, {"hours": 50.0, "power": 30.0, "pinion_rpm": 900.0}]
    for duty in (frame, listed):
        with pytest.raises(ValueError, match=r"^duty: duty\[0\], column pinion_rpm: the value is missing$"):
            mesher.rate(job25, duty=duty)
    path = tmp_path / "d.csv"
    path.write_text("hours,power,pinion_rpm\n100,20,\n50,30,900\n")
    refused = subprocess.run([RATE, "--duty", str(path), JOB25], capture_output=True, text=True, check=False)
    assert refused.returncode == 2
    assert "row 2, column pinion_rpm: the value is missing" in refused.stderr


@pytest.mark.parametrize("duty, message", [
    (pandas.DataFrame(columns=["hours", "power"]), "duty: duty's columns: the header names the columns and no bin follows"),
    ([], "duty: duty's columns: no time column"),
    ([{"hours": 1, "powr": 2}], r"duty: duty's columns, column 2 \(powr\): not a column of a duty file"),
    ([{"hours": 1, "power": -2}], "duty: duty\\[0\\], column power: -2 is negative"),
    ([{"hours": 1, "power": 2}, {"hours": 1, "power": float("inf")}],
     "duty: duty\\[1\\], column power: the value is not a finite number"),
    ([{"share": 0.5, "power": 2}, {"share": 0.4999, "power": 2}], "the shares add up to 0.9999"),
    ([{"hours": 1, "power": "2 hp"}], "duty\\[0\\], column power: '2 hp' is not a number"),
    ([{"hours": 1}], "no load column"),
])
def test_a_bad_spectrum_is_refused(job25, duty, message):
    with pytest.raises(ValueError, match=message):
        mesher.rate(job25, duty=duty, life_hours=1000)


def test_a_duty_is_not_a_power_and_not_a_string(job25):
    with pytest.raises(ValueError, match="not with --power"):
        mesher.rate(job25, duty=BINS, power=25, life_hours=20000)
    with pytest.raises(TypeError, match="a pandas DataFrame or a list of dicts"):
        mesher.rate(job25, duty="examples/duty.csv")


def test_sweep_over_duty_is_mesher_rate_duty(job25):
    fields = {"face_width": "1.5:2.5:0.125", "pinion_rpm": "1000:2000:500"}
    columns = run_rate("--duty", DUTY_CSV, "--life-hours", "20000", "--service-factor", "0.58", *vary_args(fields),
                       JOB25)
    arrays = mesher.sweep(job25, grid=True, duty=pandas.DataFrame(BINS), life_hours=20000, service_factor=0.58,
                          threads=3, **{n: vary_values(s) for n, s in fields.items()})
    assert_same_as_csv(arrays, columns)
    assert arrays["carries"].any() and not arrays["carries"].all()


@pytest.mark.filterwarnings("ignore:the face width is")
def test_solve_over_duty_carries_at_its_answer(job25):
    (answer,) = mesher.solve(job25, "face_width", duty=BINS, life_hours=20000, service_factor=3)
    columns = run_rate("--duty", DUTY_CSV, "--life-hours", "20000", "--service-factor", "3", "--solve", "face_width",
                       JOB25)
    assert_rating_is_row(answer, columns)
    face = answer.face_width
    assert answer.carries
    below = np.nextafter(np.float32(face), np.float32(0))
    assert not mesher.rate(job25.replace(face_width=below), duty=BINS, life_hours=20000, service_factor=3).carries


def test_dask_sweep_carries_the_duty_to_the_workers(job25):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  scheduler_port=0, silence_logs=40) as cluster:
        with distributed.Client(cluster) as client:
            fields = {"face_width": np.linspace(1.5, 2.5, 9)}
            merged = mesher.dask_sweep(client, job25, shards=3, duty=pandas.DataFrame(BINS), life_hours=20000,
                                       service_factor=0.58, **fields)
    here = mesher.sweep_frame(job25, duty=pandas.DataFrame(BINS), life_hours=20000, service_factor=0.58, **fields)
    pandas.testing.assert_frame_equal(merged, here)
    assert "gear_pitting_damage" in here and here["carries"].any() and not here["carries"].all()
