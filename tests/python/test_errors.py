"""Every refusal of the module: the exception and mesher-rate's message for the same mistake."""

import os
import subprocess

import numpy as np
import pytest

import mesher
from conftest import RATE, option_kwargs

GS = mesher.GearSet.defaults()
NAN = float("nan")

REFUSED = {
    # the load
    "service factor without power": (lambda: mesher.rate(GS, service_factor=1.5), ValueError,
                                     "--service-factor: give the load it applies to with --power"),
    "power 0": (lambda: mesher.rate(GS, power=0), ValueError, "--power 0: expected a number greater than 0"),
    "power below 0": (lambda: mesher.sweep(GS, power=-2.5, face_width=[1.0]), ValueError,
                      "--power -2.5: expected a number greater than 0"),
    "power not a number": (lambda: mesher.rate(GS, power="lots"), ValueError,
                           "--power lots: expected a number greater than 0"),
    "service factor 0": (lambda: mesher.rate(GS, power=1, service_factor=0), ValueError,
                         "--service-factor 0: expected a number greater than 0"),
    "units": (lambda: mesher.rate(GS, units="metric"), ValueError, "--units: unknown units 'metric' (us or si)"),
    "unknown factor": (lambda: mesher.rate(GS, reliabilty=0.99), ValueError,
                       "unknown factor 'reliabilty' (application_factor, life_hours, cycles,"),
    "sweep of a factor": (lambda: mesher.sweep(GS, face_width=[1.0], reliability=[0.9, 0.99]), ValueError,
                          "--reliability [0.9, 0.99]: expected a number"),
    "solve of an unknown factor": (lambda: mesher.solve(GS, "face_width", 1.0, overload=1.5), ValueError,
                                   "unknown factor 'overload'"),
    # fields
    "unknown field": (lambda: GS.replace(facewidth=1.0), ValueError,
                      "--set: unknown field 'facewidth' (did you mean face_width?"),
    "beyond a single": (lambda: GS.replace(face_width=1e39), ValueError,
                        "face_width takes a number within the single-precision range"),
    "fraction in a whole field": (lambda: GS.replace(gearset_type=1.5), ValueError,
                                  "gearset_type takes a whole number from -32768 to 32767"),
    "whole field beyond 16 bits": (lambda: mesher.GearSet(pinion_mounting=40000), ValueError,
                                   "pinion_mounting takes a whole number from -32768 to 32767"),
    "NaN field": (lambda: GS.replace(face_width=NAN), ValueError, "'nan' is not a number"),
    "text field": (lambda: GS.replace(face_width="wide"), ValueError, "'wide' is not a number"),
    "field is read-only": (lambda: setattr(GS, "face_width", 2.0), AttributeError, ""),
    "no such column": (lambda: mesher.rate(GS).face_width, AttributeError, "Rating has no column 'face_width'"),
    # sweeps
    "threads 0": (lambda: mesher.sweep(GS, threads=0, face_width=[1.0]), ValueError,
                  "--threads: expected a whole number from 1 to 1024"),
    "threads fraction": (lambda: mesher.sweep(GS, threads=1.5, face_width=[1.0]), ValueError,
                         "--threads: expected a whole number from 1 to 1024"),
    "shard k = n": (lambda: mesher.sweep(GS, shard=(3, 3), face_width=[1.0]), ValueError,
                    "--shard 3/3: expected K/N with whole numbers 0 <= K < N"),
    "shard of one number": (lambda: mesher.sweep(GS, shard=(1,), face_width=[1.0]), ValueError,
                            "--shard: expected K/N"),
    "nothing swept": (lambda: mesher.sweep(GS), ValueError, "give the values of at least one field"),
    "swept unknown field": (lambda: mesher.sweep(GS, facewidth=[1.0]), ValueError,
                            "--vary: unknown field 'facewidth' (did you mean face_width?"),
    "lengths differ": (lambda: mesher.sweep(GS, face_width=[1.0, 2.0], pinion_rpm=[1.0, 2.0, 3.0]), ValueError,
                       "give arrays of one length, or grid=True"),
    "two-dimensional": (lambda: mesher.sweep(GS, face_width=[[1.0, 2.0]]), ValueError, "one-dimensional"),
    "not numbers": (lambda: mesher.sweep(GS, face_width=["a"]), ValueError,
                    "face_width: could not convert string to float: 'a'"),
    "NaN swept": (lambda: mesher.sweep(GS, face_width=[1.0, NAN]), ValueError, "'nan' is not a number"),
    # halfway past the greatest single rounds to infinity, as does anything larger
    "swept halfway past a single": (lambda: mesher.sweep(GS, face_width=[1.0, float.fromhex("0x1.ffffffp127")]),
                                    ValueError, "face_width takes a number within the single-precision range"),
    "swept minus infinity": (lambda: mesher.sweep(GS, pinion_rpm=np.array([-np.inf, 100.0])), ValueError,
                             "'-inf' is not a number"),
    # 1e37 um is a single, but not in microinches
    "swept SI value beyond a single": (lambda: mesher.sweep(GS, units="si", pinion_surface_finish=[1.0, 1e37]),
                                       ValueError, "pinion_surface_finish takes a number within the single-precision"),
    "swept fraction of a tooth": (lambda: mesher.sweep(GS, pinion_teeth=[20, 20.5]), ValueError,
                                  "pinion_teeth takes a whole number of teeth from 1 to 1000000"),
    "swept result": (lambda: mesher.sweep(GS, center_distance=[1.0]), ValueError,
                     "center_distance is a result, not an input"),
    "pitch and module swept": (lambda: mesher.sweep(GS, normal_diametral_pitch=[8.0], normal_module=[3.0]),
                               ValueError, "normal_diametral_pitch is already swept"),
    "swept fraction in a whole field": (lambda: mesher.sweep(GS, gearset_type=np.float64([1, 2.5])), ValueError,
                                        "gearset_type takes a whole number"),
    "grid too large": (lambda: mesher.sweep(GS, grid=True, face_width=np.ones(20000), pinion_rpm=np.ones(20000)),
                       ValueError, "the grid has more than 100000000 points"),
    # solving
    "solve unknown field": (lambda: mesher.solve(GS, "facewidth", 1.0), ValueError,
                            "--solve: unknown field 'facewidth' (did you mean face_width?"),
    "solve a field that cannot be": (lambda: mesher.solve(GS, "pinion_rpm", 1.0), ValueError,
                                     "--solve pinion_rpm: cannot be solved for"),
    "solve empty range": (lambda: mesher.solve(GS, "face_width", 1.0, low=3, high=1), ValueError,
                          "--solve face_width=3:1: expected FIELD=LOW:HIGH with two numbers, LOW below HIGH"),
    "solve one end": (lambda: mesher.solve(GS, "face_width", 1.0, low=1), ValueError, "give both low and high"),
    "solve power 0": (lambda: mesher.solve(GS, "face_width", 0), ValueError, "--power 0: expected a number"),
    "solve without ratio": (lambda: mesher.solve(GS.replace(pinion_diameter=0), "pinion_diameter", 1.0, low=1,
                                                 high=2), ValueError,
                            "--solve: the diameters must be greater than 0 to keep their ratio"),
}


@pytest.mark.filterwarnings("ignore::UserWarning")
@pytest.mark.parametrize("case", REFUSED)
def test_refused(case):
    call, error, message = REFUSED[case]
    with pytest.raises(error) as caught:
        call()
    assert message in str(caught.value)


@pytest.mark.filterwarnings("ignore::UserWarning")
def test_a_value_just_short_of_halfway_past_a_single_is_swept():
    # It rounds down to the greatest single, which the field holds.
    largest = float.fromhex("0x1.fffffefffffffp127")
    columns = mesher.sweep(GS, face_width=[1.0, largest, -largest])
    assert list(columns["face_width"][1:]) == [np.finfo(np.float32).max, -np.finfo(np.float32).max]


def test_files_that_cannot_be_read(tmp_path):
    short = tmp_path / "short.ORS"
    short.write_text("1 2 3\r\n")
    cases = [(tmp_path / "missing.ORS", FileNotFoundError, "unable to read file: no such file"),
             (tmp_path, OSError, "unable to read file: "),
             (short, ValueError, "unable to read file: fewer than 36 values")]
    for path, error, message in cases:
        with pytest.raises(error) as caught:
            mesher.GearSet.load(str(path))
        assert str(caught.value).startswith(f"{path}: {message}")
        assert type(caught.value) is error


def test_save_where_no_file_can_be(tmp_path):
    with pytest.raises(OSError, match="cannot save: No such file or directory"):
        GS.save(str(tmp_path / "no such folder" / "x.ORS"))


def test_paths_are_taken_as_open_takes_them(tmp_path):
    """A path is a str, bytes or an os.PathLike; a NUL in it is refused as open() refuses it (the
    old fault: the name was cut at the NUL, so "keep.ors\\0.bak" wrote over keep.ors)."""
    keep = tmp_path / "keep.ors"
    other = GS.replace(face_width=2.5)
    other.save(keep)
    for path in (str(keep) + "\0.bak", os.fsencode(keep) + b"\0zzz"):
        with pytest.raises(ValueError, match="embedded null byte"):
            GS.save(path)
        with pytest.raises(ValueError, match="embedded null byte"):
            mesher.GearSet.load(path)
    assert mesher.GearSet.load(keep) == other
    # bytes name the file itself (the old fault: a file named "b'x.ors'"), in any bytes
    for name in (b"x.ors", b"caf\xe9.ors"):
        GS.save(os.fsencode(tmp_path) + b"/" + name)
        assert (tmp_path / os.fsdecode(name)).is_file()
        assert mesher.GearSet.load(os.fsencode(tmp_path) + b"/" + name) == GS
    assert not (tmp_path / "b'x.ors'").exists()
    for wrong in (5, None, 2.5):
        with pytest.raises(TypeError, match="expected str, bytes or os.PathLike object"):
            GS.save(wrong)
        with pytest.raises(TypeError, match="expected str, bytes or os.PathLike object"):
            mesher.GearSet.load(wrong)


class NoLength:
    """An array-like whose values cannot be had: numpy asks its length, and it has none to give."""

    def __len__(self):
        raise MemoryError("no memory for the values")

    def __getitem__(self, k):
        return 1.0


def test_wrong_types_say_what_is_wrong():
    """A value of the wrong type is a TypeError, one of the right type that cannot be taken a
    ValueError, a lack of memory a MemoryError, each naming the argument (the old fault: a
    RuntimeError "Unable to cast Python instance")."""
    cases = [
        (lambda: mesher.tooth(GS, "pinion", title=5), TypeError, "title: expected a str, not int"),
        (lambda: mesher.tooth(GS, "pinion", title="lone \udc80"), ValueError, "title: "),
        (lambda: mesher.rate(GS, power="lone \udc80"), ValueError, "--power: "),
        (lambda: GS.replace(**{"face\udc80": 1.0}), ValueError, "a field name: "),
        (lambda: mesher.sweep(GS, shard=5, face_width=[1.0]), TypeError, "shard: expected (k, n), not int"),
        (lambda: mesher.sweep(GS, face_width=NoLength()), MemoryError, "face_width: no memory for the values"),
        (lambda: mesher.sweep(GS, face_width={"a": 1}), TypeError, "face_width: "),
        (lambda: mesher.dask_sweep(None, GS, shards="two", face_width=[1.0]), TypeError,
         "shards: expected a whole number, not str"),
    ]
    for call, error, message in cases:
        with pytest.raises(error) as caught:
            call()
        assert type(caught.value) is error, repr(caught.value)
        assert str(caught.value).startswith(message), str(caught.value)


# The designer's options refused as mesher-rate refuses them, with its message: each case the
# keyword arguments of the module and mesher-rate's options (after --defaults).
FACTOR_REFUSALS = {
    "reliability below the table": ["--reliability", "0.3"],
    "reliability of 1": ["--reliability", "1"],
    "life in hours and cycles": ["--life-hours", "1000", "--cycles", "1e6"],
    "life of 0 hours": ["--life-hours", "0"],
    "application factor below 1": ["--application-factor", "0.8"],
    "size factor below 1": ["--size-factor", "0.5"],
    "surface condition factor below 1": ["--surface-condition-factor", "0.99"],
    "temperature factor of 0": ["--temperature-factor", "0"],
    "unknown life class": ["--life-class", "induction"],
    "unknown life curve": ["--life-curve", "severe"],
    "life factor not a number": ["--life-factor-pitting", "high"],
    "SI pitch as a diametral pitch": ["--units", "si", "--solve", "normal_diametral_pitch", "--power", "1"],
}


def rate_refusal(args):
    done = subprocess.run([RATE, "--defaults", *args], capture_output=True, text=True, check=False)
    assert done.returncode == 2, done.stderr
    return done.stderr.strip().removeprefix("mesher-rate: ")


@pytest.mark.parametrize("case", FACTOR_REFUSALS)
def test_factor_refused_with_mesher_rate_message(case):
    args = FACTOR_REFUSALS[case]
    message = rate_refusal(args)
    kw = option_kwargs([a for a in args if a != "--solve" and a != "normal_diametral_pitch"])
    calls = [lambda: mesher.rate(GS, **kw), lambda: mesher.sweep(GS, face_width=[1.0, 2.0], **kw)]
    if "--solve" in args:
        calls = [lambda: mesher.solve(GS, "normal_diametral_pitch", **kw)]
    for call in calls:
        with pytest.raises(ValueError) as caught:
            call()
        assert str(caught.value) == message


def test_life_of_a_member_without_a_curve_refused_as_mesher_rate_does():
    """A malleable iron gear (hardness kind 3) has no stress cycle curve: a life needs both life
    factors given directly."""
    iron = GS.replace(gear_material=5, gear_sat=15000, gear_sac=80000)
    done = subprocess.run([RATE, "--defaults", "--set", "gear_material=5", "--set", "gear_sat=15000", "--set",
                           "gear_sac=80000", "--life-hours", "1000"], capture_output=True, text=True, check=False)
    message = done.stderr.strip().removeprefix("mesher-rate: (defaults): ")
    with pytest.raises(ValueError) as caught:
        mesher.rate(iron, life_hours=1000)
    assert str(caught.value) == message and "life" in message
    rated = mesher.rate(iron, life_hours=1000, life_factor_pitting=0.9, life_factor_bending=0.95)
    assert rated.gear_CL == np.float32(0.9) and rated.gear_KL == np.float32(0.95)


def test_overload_counted_twice_warns():
    with pytest.warns(UserWarning, match="the overload may be counted twice"):
        mesher.rate(GS, power=1, service_factor=1.5, application_factor=1.25)
