"""The factor keywords as the module knows them (one table with mesher-rate's options) are those
the stub lists, in the same order, and every one is taken by rate(), sweep() and solve()."""

import os
import re

import pytest

import mesher

GS = mesher.GearSet.defaults()
STUB = os.path.join(os.path.dirname(__file__), "..", "..", "src", "python", "mesher.pyi")


def module_keywords():
    """The keywords the module names when it refuses another."""
    with pytest.raises(ValueError) as refused:
        mesher.rate(GS, no_such_factor=1)
    listed = re.search(r"\((.*)\)$", str(refused.value)).group(1)
    return listed.split(", ")


def stub_keywords():
    """The keywords of the stub's comment on the factors, without the words of a choice."""
    with open(STUB, encoding="utf-8") as f:
        text = f.read()
    start = text.index("# The factors (rate, sweep, solve):")
    comment = text[start:text.index("None leaves one out.", start)]
    comment = " ".join(line.lstrip("# ") for line in comment.splitlines())
    comment = re.sub(r"\([^)]*\)", "", comment.split(":", 1)[1])
    return [name.strip(" ;") for name in comment.split(",")]


def test_the_stub_lists_the_modules_keywords_in_order():
    assert stub_keywords() == module_keywords()


@pytest.mark.parametrize("keyword", module_keywords())
def test_every_keyword_is_taken_and_none_leaves_it_out(keyword):
    plain = mesher.rate(GS)
    left_out = mesher.rate(GS, **{keyword: None})
    assert left_out.gear_pitting_hp == plain.gear_pitting_hp
    assert "Ka" not in dir(left_out)
    # Given, the factor columns follow problem, in the module as in mesher-rate.
    value = {"life_class": "nitrided", "life_curve": "critical", "reliability": 0.999}.get(keyword, 1.25)
    given = mesher.rate(GS, **{keyword: value})
    assert "Ka" in dir(given)
    rows = mesher.sweep(GS, face_width=[1.0, 1.5], **{keyword: value})
    assert "pinion_KL" in rows
    assert len(mesher.solve(GS, "face_width", 1.2, **{keyword: value})) >= 1
