"""cmake --install puts the module in the prefix's Python folder, and it imports from there."""

import os
import subprocess
import sys

import pytest

BUILD = os.environ.get("MESHER_BUILD_DIR")
CMAKE = os.environ.get("MESHER_CMAKE_COMMAND", "cmake")


@pytest.mark.skipif(not BUILD, reason="run by ctest, which names the build folder")
def test_installed_module_rates_the_defaults(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    folder = prefix / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}" / "site-packages"
    assert (folder / "mesher.pyi").is_file()
    env = dict(os.environ, PYTHONPATH=str(folder))
    done = subprocess.run(
        [sys.executable, "-c", "import mesher; print(mesher.rate(mesher.GearSet.defaults()).gear_pitting_hp); "
                               "print(mesher.__file__)"],
        capture_output=True, text=True, check=True, env=env, cwd=tmp_path)
    hp, where = done.stdout.splitlines()
    assert hp == "1.0029601"
    assert where.startswith(str(folder))
