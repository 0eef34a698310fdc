"""method="agma2001": AGMA 2001-D04 through the module's keywords, as mesher-rate rates it."""

import os
import re

import pytest

import mesher

GS = mesher.GearSet.defaults()
STUB = os.path.join(os.path.dirname(__file__), "..", "..", "src", "python", "mesher.pyi")


def stub_method_keywords():
    """The keywords of the stub's comment on AGMA 2001's own options."""
    with open(STUB, encoding="utf-8") as f:
        text = f.read()
    start = text.index("# method=\"agma2001\"")
    comment = text[start:text.index("# notes=True", start)]
    comment = " ".join(line.lstrip("# ") for line in comment.splitlines())
    listed = comment.split("(each refused under \"agma218\"):", 1)[1]
    return [name.strip(" .") for name in listed.split(",")]


@pytest.mark.parametrize("keyword", stub_method_keywords())
def test_each_stub_keyword_is_the_methods_own(keyword):
    with pytest.raises(ValueError, match="an option of --method agma2001"):
        mesher.rate(GS, **{keyword: 1})
    assert mesher.rate(GS, method="agma2001", **{keyword: 1}).problem is None


def test_the_module_rates_as_mesher_rate_does():
    kw = dict(power=1.2, method="agma2001", cycles=1e8, reliability=0.9, pinion_j=0.3, geometry_i=0.1)
    r = mesher.rate(GS, **kw)
    assert r.J_pinion == pytest.approx(0.3) and r.I == pytest.approx(0.1)
    assert r.KR == pytest.approx(0.85)
    assert r.rated_hp == min(r.gear_pitting_hp, r.pinion_pitting_hp, r.gear_bending_hp, r.pinion_bending_hp)
    assert "Cm" not in dir(r) and "Km" in dir(r)
    # A sweep's point is the set rated alone; solve rates by the method too.
    rows = mesher.sweep(GS, face_width=[GS.face_width, 2.0], **kw)
    assert rows["gear_pitting_hp"][0] == r.gear_pitting_hp
    assert rows["pinion_contact_stress"][0] == r.pinion_contact_stress
    frame = mesher.sweep_frame(GS, face_width=[GS.face_width, 2.0], **kw)
    assert list(frame["Kv"]) == list(rows["Kv"])
    solved = mesher.solve(GS, "face_width", method="agma2001", power=1.2, service_factor=1.5)
    assert solved and solved[0].carries
    assert solved[0].rated_hp >= 1.2 * 1.5 * (1 - 1e-6)


def test_agma218_named_is_the_default_and_another_method_is_refused():
    assert mesher.rate(GS, power=1.2, method="agma218").to_dict() == mesher.rate(GS, power=1.2).to_dict()
    with pytest.raises(ValueError, match="unknown method"):
        mesher.rate(GS, method="agma2002")
    with pytest.raises(ValueError, match="rates by AGMA 218.01 only"):
        mesher.rate(GS, method="agma2001", notes=True)
