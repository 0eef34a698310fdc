"""Design files from the module: rate_design gives the columns of mesher-rate's csv of the same
file (agma218 and iso6336 alike, numbers bit for bit), load_design the GearSet the file's record
builds, and a refused file is a ValueError carrying every refusal."""

import os
import pathlib

import numpy as np
import pytest

import mesher
from conftest import assert_rating_is_row, run_rate

EXAMPLES = pathlib.Path(os.environ.get("MESHER_SOURCE_DIR", ".")) / "examples"

pytestmark = pytest.mark.filterwarnings("ignore::UserWarning")


@pytest.mark.parametrize("name", ["spur.toml", "iso6336.toml"])
def test_rate_design_is_mesher_rates_csv(name):
    path = EXAMPLES / name
    assert_rating_is_row(mesher.rate_design(path), run_rate(str(path)))
    assert_rating_is_row(mesher.rate_design(os.fsencode(path)), run_rate(str(path)))


def test_rate_design_with_a_load_and_factors_is_rate_with_the_options(tmp_path):
    text = (EXAMPLES / "spur.toml").read_text().replace(
        "pinion_rpm = 1200", "pinion_rpm = 1200\npower = 12\napplication_factor = 1.1\nlife_hours = 20000")
    path = tmp_path / "loaded.toml"
    path.write_text(text)
    rating = mesher.rate_design(str(path))
    assert_rating_is_row(rating, run_rate(str(path)))
    gs = mesher.GearSet.load_design(path)
    assert rating == mesher.rate(gs, power=12, application_factor=1.1, life_hours=20000)


def test_agma2001_file_is_mesher_rates_csv_and_rate_with_its_inputs(tmp_path):
    # By its own method, as mesher-rate rates it, and as rate() rates its record by agma2001 with
    # the file's load, grade and rim (a thin one, for a KB above 1).
    text = (EXAMPLES / "agma2001.toml").read_text().replace("rim_thickness = 0.6", "rim_thickness = 0.3")
    path = tmp_path / "thin.toml"
    path.write_text(text)
    for p in (EXAMPLES / "agma2001.toml", path):
        assert_rating_is_row(mesher.rate_design(p), run_rate(str(p)))
    rating = mesher.rate_design(path)
    assert rating.KB_gear > 1.1
    # Grade 1's through-hardened line of AGMA 2001-D04 (figure 8), Sac = 322 HB + 29100 psi at
    # the pinion's HB 300, through SH = Sac ZN / (KT KR sc).
    sac = float(rating.SH_pinion) * float(rating.KR) * float(rating.KT) * float(rating.pinion_contact_stress)
    assert abs(sac / float(rating.ZN_pinion) - (322 * 300 + 29100)) < 0.5
    gs = mesher.GearSet.load_design(path)
    assert rating == mesher.rate(gs, method="agma2001", power=40, application_factor=1.25, reliability=0.999,
                                 temperature=180, grade=1, gear_rim_thickness=0.3)
    assert mesher.rate_design(path, method="agma2001") == rating
    hot = tmp_path / "hot.toml"
    hot.write_text(text.replace("temperature = 180", "temperature = 300"))
    with pytest.raises(ValueError, match="above 250 F"):
        mesher.rate_design(hot)


def test_iso6336_example_one():
    # ISO/TR 6336-30:2017, Annex A, example 1: SH1 = 1.02853, SH2 = 1.08696 as printed.
    r = mesher.rate_design(str(EXAMPLES / "iso6336.toml"))
    assert isinstance(r.pinion_pitting_stress_sf, np.float32)
    assert abs(float(r.pinion_pitting_stress_sf) - 1.02853) < 5e-6 + 5e-7
    assert abs(float(r.gear_pitting_stress_sf) - 1.08696) < 5e-6 + 5e-7
    assert r.carries is True and r.problem is None and r.governing == "pinion pitting"


def test_load_design_gives_the_files_record():
    assert mesher.GearSet.load_design(EXAMPLES / "spur.toml") == mesher.GearSet.load(EXAMPLES / "spur.ORS")
    # A file of AGMA 2001 builds a whole record: rated by agma218 (method=) as rate() rates it
    # with the file's load and factors (40 hp, Ko 1.25, R 0.999, oil at 180 F).
    gs = mesher.GearSet.load_design(str(EXAMPLES / "agma2001.toml"))
    assert (mesher.rate_design(EXAMPLES / "agma2001.toml", method="agma218") ==
            mesher.rate(gs, power=40, application_factor=1.25, reliability=0.999, temperature=180))
    # One of ISO 6336 lacks what the record needs (Sac, Sat, the mounting): refused, never a
    # GearSet with holes, and so is rating it by agma218.
    for call in (mesher.GearSet.load_design, lambda p: mesher.rate_design(p, method="agma218")):
        with pytest.raises(ValueError, match="pinion.sac: missing"):
            call(EXAMPLES / "iso6336.toml")


def test_refused_and_unreadable_files(tmp_path):
    text = (EXAMPLES / "iso6336.toml").read_text()
    bad = tmp_path / "bad.toml"
    bad.write_text(text.replace("face_width = 100", "face_wdith = 100").replace("teeth = 17", "teeth = 17.5"))
    for call in (mesher.rate_design, mesher.GearSet.load_design):
        with pytest.raises(ValueError) as refused:
            call(bad)
        lines = str(refused.value).splitlines()
        assert len(lines) >= 2 and all(line.startswith(str(bad) + ":") for line in lines)
        assert "pair.face_wdith" in str(refused.value) and "pinion.teeth" in str(refused.value)
        with pytest.raises(ValueError):
            call("a\0b.toml")
        with pytest.raises(FileNotFoundError):
            call(tmp_path / "none.toml")
    with pytest.raises(ValueError, match="--method: unknown method"):
        mesher.rate_design(EXAMPLES / "spur.toml", method="agma")
