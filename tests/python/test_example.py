"""examples/design.py runs and finds what mesher-rate finds for the same load."""

import os
import subprocess
import sys

import pytest

from conftest import run_rate

SOURCE = os.environ.get("MESHER_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


def test_design_example(tmp_path):
    chart = tmp_path / "design.png"
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "examples", "design.py"), str(chart)],
                          capture_output=True, text=True, check=True, cwd=tmp_path)
    solved = run_rate("--defaults", "--power", "1.2", "--service-factor", "1.25", "--solve", "face_width")
    assert f"face width {solved['face_width'][0]} in carries it" in done.stdout
    designed = run_rate("--defaults", "--power", "1.2", "--service-factor", "1.25", "--life-hours", "20000",
                        "--reliability", "0.999", "--solve", "face_width")
    assert f"for 20000 h at R 0.999: face width {designed['face_width'][0]} in" in done.stdout
    pytest.importorskip("matplotlib")
    assert chart.stat().st_size > 1000
