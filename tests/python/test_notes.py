"""Design notes: the module warns of each once per call, in mesher-rate's words and with its
count of a sweep's points, and notes=True gives mesher-rate's notes column."""

import subprocess

import numpy as np
import pytest

import mesher
from conftest import RATE, run_rate

GS = mesher.GearSet.defaults()
PREFIX = "mesher-rate: note: (defaults): "


def cli_notes(*args):
    done = subprocess.run([RATE, "--defaults", "--format", "csv", *args], capture_output=True, text=True, check=True)
    return [line.removeprefix(PREFIX) for line in done.stderr.splitlines()]


def warned(call):
    """What the call gives, and the texts of the warnings it gave."""
    with pytest.warns(UserWarning) as caught:
        result = call()
    return result, [str(w.message) for w in caught]


CASES = {
    "a tooth number": (["--set", "pinion_teeth=16"], lambda notes: mesher.rate(GS.replace(pinion_teeth=16), notes=notes)),
    "a sweep of tooth numbers": (["--vary", "pinion_teeth=15:20:1"],
                                 lambda notes: mesher.sweep(GS, pinion_teeth=np.arange(15, 21), notes=notes)),
    "a solved face just short of load sharing": (
        ["--set", "helix_angle=20", "--set", "helical_flag=1", "--power", "1.4", "--solve", "face_width"],
        lambda notes: mesher.solve(GS.replace(helix_angle=20, helical_flag=1), "face_width", 1.4, notes=notes)),
}


@pytest.mark.parametrize("case", CASES)
def test_notes_are_mesher_rates(case):
    args, call = CASES[case]
    expected = cli_notes(*args)
    assert expected
    result, messages = warned(lambda: call(False))
    assert messages == expected
    # notes=True: the column of mesher-rate's --notes, row for row.
    column = run_rate("--defaults", *args, "--notes")["notes"]
    result, _ = warned(lambda: call(True))
    if isinstance(result, dict):
        got = [n or "" for n in result["notes"]]
    elif isinstance(result, list):
        got = [r.notes or "" for r in result]
    else:
        got = [result.notes or ""]
        assert "notes" not in dir(mesher.rate(GS))
    assert got == column
