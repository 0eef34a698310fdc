"""Gear sets: fields by name, files, replacing fields as --set does (with mesher-rate's
warnings), and what a Python user expects of a value (equality, hashing, pickling, repr)."""

import copy
import os
import pickle
import subprocess
import warnings

import numpy as np
import pytest

import mesher
from conftest import RATE, run_rate

FIELD_NAMES = list(mesher.GearSet.defaults().to_dict())


def test_fields_are_the_record_in_file_order(defaults):
    assert len(FIELD_NAMES) == 36
    assert FIELD_NAMES[0] == "gear_material" and FIELD_NAMES[-1] == "lapped_flag"
    for name, value in defaults.to_dict().items():
        assert getattr(defaults, name) == value
        assert isinstance(value, int if name in ("pinion_mounting", "gearset_type") else np.float32), name


def test_save_then_load_is_the_same_set(tmp_path):
    # Values the file's 14-column zones hold exactly.
    gs = mesher.GearSet(face_width=1.625, helix_angle=17.5, helical_flag=1, gearset_type=3)
    path = tmp_path / "set.ORS"
    gs.save(path)
    assert mesher.GearSet.load(str(path)) == gs
    # mesher-rate reads the saved file as the same set.
    done = subprocess.run([RATE, "--format", "csv", str(path)], capture_output=True, text=True, check=True)
    row = dict(zip(*(line.split(",") for line in done.stdout.splitlines())))
    assert row["gear_pitting_hp"] == str(mesher.rate(gs).gear_pitting_hp)


def test_replace_makes_a_new_set(defaults):
    wider = defaults.replace(face_width=3, pinion_mounting=2)
    assert wider.face_width == np.float32(3) and wider.pinion_mounting == 2
    assert defaults.face_width == mesher.GearSet.defaults().face_width != np.float32(3)
    assert wider != defaults and wider == mesher.GearSet(face_width=3.0, pinion_mounting=2)
    # A double is stored as the single nearest to it.
    assert defaults.replace(face_width=0.1).face_width == np.float32(0.1)


# Values the entry screens would not take as they are: the module warns with mesher-rate's text.
WARNED = [("face_width", "-1"), ("quality_number", "7.5"), ("normal_diametral_pitch", "-4"), ("gear_material", "9"),
          ("pinion_rpm", "0")]


@pytest.mark.parametrize("field, value", WARNED)
def test_warnings_are_mesher_rates(defaults, field, value):
    done = subprocess.run([RATE, "--defaults", "--set", f"{field}={value}"], capture_output=True, text=True,
                          check=False)
    expected = done.stderr.strip().removeprefix("mesher-rate: warning: ")
    assert expected
    with pytest.warns(UserWarning) as caught:
        gs = defaults.replace(**{field: float(value)})
    assert [str(w.message) for w in caught] == [expected]
    assert getattr(gs, field) == np.float32(value)  # rated as given
    with pytest.warns(UserWarning) as caught:
        mesher.sweep(defaults, **{field: [float(value), float(value)]})
    assert [str(w.message) for w in caught] == [expected]  # once per field


def test_a_value_the_screen_takes_draws_no_warning(defaults):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        defaults.replace(face_width=2.5, quality_number=9)
        mesher.sweep(defaults, face_width=np.linspace(1, 3, 5))


def test_value_semantics(defaults):
    gs = defaults.replace(helix_angle=12.25, helical_flag=1)
    assert pickle.loads(pickle.dumps(gs)) == gs
    assert hash(gs) == hash(defaults.replace(helix_angle=12.25, helical_flag=1)) and len({gs, defaults, gs}) == 2
    assert gs != gs.to_dict()
    assert eval(repr(gs), {"GearSet": mesher.GearSet}) == gs
    assert "helix_angle=12.25" in repr(gs)


def test_rating_is_a_frozen_row(defaults):
    r = mesher.rate(defaults, power=1.0)
    assert pickle.loads(pickle.dumps(r)) == r
    assert r == mesher.rate(defaults, 1.0) and r != mesher.rate(defaults) and r != "a row"
    assert {"gear_pitting_hp", "carries", "problem"} <= set(dir(r))
    assert r.carries is True and r.problem is None and r.governing == "gear pitting"
    assert "gear_pitting_hp=1.0029601" in repr(r)
    assert "<td>gear_pitting_hp</td><td>1.0029601</td>" in r._repr_html_()
    with pytest.raises(AttributeError):
        r.gear_pitting_hp = 2


def test_docstrings_name_units():
    assert "horsepower" in mesher.rate.__doc__ and "inch" in mesher.GearSet.face_width.__doc__
    for f in (mesher.sweep, mesher.sweep_frame, mesher.solve, mesher.dask_sweep, mesher.GearSet.replace):
        assert f.__doc__ and len(f.__doc__) > 60, f


@pytest.mark.filterwarnings("ignore::UserWarning")
def test_replace_takes_what_set_takes():
    """Tooth numbers set the diameters after every other field, whatever the order; a module
    sets the pitch; a through-hardened member's stress numbers follow its Brinell value unless
    they are given too."""
    gs = mesher.GearSet.defaults()
    first = gs.replace(pinion_teeth=21, normal_diametral_pitch=10, gear_teeth=63)
    last = gs.replace(gear_teeth=63, normal_diametral_pitch=10, pinion_teeth=21)
    assert first == last and (first.pinion_diameter, first.gear_diameter) == (np.float32(2.1), np.float32(6.3))
    assert gs.replace(normal_module=3).normal_diametral_pitch == np.float32(25.4 / 3)
    harder = gs.replace(gear_brinell=300)
    assert harder.gear_sac > gs.gear_sac and harder.gear_sat > gs.gear_sat
    assert gs.replace(gear_brinell=300, gear_sac=90000).gear_sac == np.float32(90000)


def test_a_gear_set_is_always_a_whole_record(defaults):
    """GearSet.__new__ alone makes the built-in defaults, never a record of whatever bytes the heap
    held (the old fault); __init__ cannot change a set, and a pickled set comes back whole."""
    bare = mesher.GearSet.__new__(mesher.GearSet)
    assert bare == defaults and repr(bare) == repr(defaults)
    assert mesher.rate(bare) == mesher.rate(defaults)
    gs = mesher.GearSet(face_width=2.5)
    gs.__init__(face_width=3.5)
    assert gs.face_width == np.float32(2.5)
    for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1):
        assert pickle.loads(pickle.dumps(gs, protocol)) == gs
    assert copy.deepcopy(gs) == gs and copy.copy(gs) == gs
    with pytest.raises(TypeError, match="is not a subtype of mesher.GearSet"):
        mesher.GearSet.__new__(int)

    class Named(mesher.GearSet):
        pass

    named = Named(face_width=1.25)
    assert isinstance(named, Named) and named.face_width == np.float32(1.25)


JOB25 = os.path.join(os.environ.get("MESHER_SOURCE_DIR", "."), "examples", "job25.ORS")


def test_a_changed_material_takes_its_own_stress_numbers():
    # The job's steel gear made cast iron keeps neither steel's Sat nor its Sac: replace() refuses
    # them with mesher-rate's reasons, and takes the new material's kind with the numbers given.
    job = mesher.GearSet.load(JOB25)
    with pytest.raises(ValueError) as refused:
        job.replace(gear_material=3)
    assert str(refused.value) == ("gear_sat=24800 is outside CAST IRON's 5000 to 13000 psi: give gear_sat; "
                                  "gear_sac=92600 is outside CAST IRON's 50000 to 85000 psi: give gear_sac")
    cast = job.replace(gear_material=3, gear_sat=13000, gear_sac=85000)
    assert cast.gear_hardness_kind == 3
    cli = run_rate(JOB25, "--set", "gear_material=3", "--set", "gear_sat=13000", "--set", "gear_sac=85000")
    assert str(mesher.rate(cast).gear_bending_hp) == cli["gear_bending_hp"][0]
    # A sweep of materials is refused at the first that the stress numbers do not fit.
    with pytest.raises(ValueError, match=r"^at gear_material=3: gear_sat=24800 is outside CAST IRON's"):
        mesher.sweep(job, gear_material=[1, 3])
