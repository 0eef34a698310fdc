"""A sweep split into shards and rated on a Dask cluster of two worker processes is the sweep
rated here, in the same order."""

import numpy as np
import pandas
import pytest

import mesher

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    # No dashboard and port 0, so that test runs side by side do not collide.
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  scheduler_port=0, silence_logs=40) as cluster:
        with distributed.Client(cluster) as c:
            yield c


# The designer's options go to the workers with the fields: a life, a reliability, SI units.
OPTIONS = {"us": {"power": 2.0}, "factors in si": {"power": 1.5, "units": "si", "life_hours": 20000,
                                                   "reliability": 0.999}}


@pytest.mark.parametrize("options", OPTIONS)
@pytest.mark.parametrize("shards", [None, 3, 1])
def test_dask_sweep_equals_sweep(client, shards, options):
    gs = mesher.GearSet.defaults().replace(helical_flag=1, helix_angle=15)
    fields = {"face_width": np.linspace(0.5, 3.0, 26), "pinion_rpm": np.float64([-100.0, 600.0, 1800.0, 9000.0])}
    merged = mesher.dask_sweep(client, gs, shards=shards, grid=True, **OPTIONS[options], **fields)
    here = mesher.sweep_frame(gs, grid=True, **OPTIONS[options], **fields)
    pandas.testing.assert_frame_equal(merged, here)
    assert ("KR" in here) == ("reliability" in OPTIONS[options])


def test_dask_sweep_refuses_what_sweep_refuses(client, defaults):
    with pytest.raises(ValueError, match="unknown field 'facewidth'"):
        mesher.dask_sweep(client, defaults, facewidth=[1.0])
