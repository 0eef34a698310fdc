"""Every refusal of the module: the exception and mesher-rate's message for the same mistake."""

import numpy as np
import pytest

import mesher

GS = mesher.GearSet.defaults()
NAN = float("nan")

REFUSED = {
    # the load
    "service factor without power": (lambda: mesher.rate(GS, service_factor=1.5), ValueError,
                                     "--service-factor: give the load to carry with --power"),
    "power 0": (lambda: mesher.rate(GS, power=0), ValueError, "--power 0: expected a number greater than 0"),
    "power below 0": (lambda: mesher.sweep(GS, power=-2.5, face_width=[1.0]), ValueError,
                      "--power -2.5: expected a number greater than 0"),
    "power not a number": (lambda: mesher.rate(GS, power="lots"), ValueError,
                           "--power lots: expected a number greater than 0"),
    "service factor 0": (lambda: mesher.rate(GS, power=1, service_factor=0), ValueError,
                         "--service-factor 0: expected a number greater than 0"),
    "units": (lambda: mesher.rate(GS, units="si"), ValueError, "units: 'si' is not available"),
    "unknown factor": (lambda: mesher.rate(GS, reliability=0.99), ValueError, "unknown factor 'reliability'"),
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
    "not numbers": (lambda: mesher.sweep(GS, face_width=["a"]), ValueError, "one-dimensional array of numbers"),
    "NaN swept": (lambda: mesher.sweep(GS, face_width=[1.0, NAN]), ValueError, "'nan' is not a number"),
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
    with pytest.raises(OSError, match="cannot save"):
        GS.save(str(tmp_path / "no such folder" / "x.ORS"))
