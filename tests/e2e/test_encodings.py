"""A Cyrillic receipt looks the same whichever way the till encodes it: UTF-8 with its mark,
UTF-16 LE with its mark, or the system's ANSI code page (CP1251 here) without a mark.

"The same" is measured against what a UTF-8 receipt with its mark showed in another run of the
display: the pixels of the text areas must match. A deliberately wrong decoding (CP1251 bytes
under a UTF-8 locale) must not match, so the comparison can tell.
"""

from __future__ import annotations

import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

import pytest
from PIL import Image, ImageChops

import harness
from conftest import ARTIFACTS_ROOT, program_path
from harness import Geometry, count_colour, wait_for
from workdir import DESKTOP, Settings, drop, drop_text, make_workdir, quadrant_probes

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
HALF = 512
# Reklama 0: the texts start at X 70.
ITEMS_LABEL = Geometry(70, 30, HALF - 30, HEIGHT - 120)
TOTAL_LABEL = Geometry(70, HEIGHT - 100, HALF - 30, 73)
RED, BLUE = (255, 0, 0), (0, 0, 255)
TEXT_TOLERANCE = 40

# A family named outright, so that no locale-dependent default face can creep in.
SETTINGS = Settings(interval_file=0, color_text=10, color_itogo=13, size_text=30,
                    size_itogo=44, showAds=0, video=0, name_font="DejaVu Sans")

RECEIPT = ["Молоко 3,2% 1 л        89,90", "Хлеб бородинский       54,00",
           "Сыр Российский 0,3 кг  215,40", "ИТОГО: 359,30 руб."]

UTF8_WITH_MARK = drop_text(RECEIPT, "utf-8-sig")
UTF16LE_WITH_MARK = b"\xff\xfe" + drop_text(RECEIPT, "utf-16-le")
CP1251 = drop_text(RECEIPT, "cp1251")
assert not CP1251.startswith((b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff"))


@dataclass(frozen=True)
class Shown:
    itemsLabel: Image.Image
    totalLabel: Image.Image


def _texts_present(session) -> tuple[int, int]:
    return (count_colour(session.grab(ITEMS_LABEL), RED, TEXT_TOLERANCE),
            count_colour(session.grab(TOTAL_LABEL), BLUE, TEXT_TOLERANCE))


def _show(session, program, name: str, data: bytes) -> Shown:
    """Empties the texts with a bare marker, drops the receipt and returns what its text areas
    show once they have stopped changing."""
    drop(program.cwd, "vivod.txt", b"\xef\xbb\xbf@")
    program.wait_taken("vivod.txt")
    wait_for("the texts emptied by the marker",
             lambda: (_texts_present(session) == (0, 0), _texts_present(session)), timeout=1)

    drop(program.cwd, "vivod.txt", data)
    program.wait_taken("vivod.txt")

    last: list[Optional[tuple[bytes, bytes]]] = [None]

    def settled():
        now = (session.grab(ITEMS_LABEL).tobytes(), session.grab(TOTAL_LABEL).tobytes())
        steady = now == last[0]
        last[0] = now
        present = _texts_present(session)
        return steady and min(present) > 100, present

    wait_for(f"the {name} receipt drawn and steady", settled, timeout=1.5, interval=0.15)
    shown = Shown(session.grab(ITEMS_LABEL), session.grab(TOTAL_LABEL))
    session.screenshot(name)
    return shown


def _run(tmp: Path, label: str, drops: dict[str, bytes], locale_dir: Optional[Path] = None
         ) -> dict[str, Shown]:
    """One run of the display under a UTF-8 locale, or CP1251 when locale_dir is given."""
    artifacts = ARTIFACTS_ROOT / "test_encodings" / label
    artifacts.mkdir(parents=True, exist_ok=True)
    xdir = tmp / "x"
    xdir.mkdir(parents=True)
    session = harness.start_xvfb(*SCREEN, xdir, artifacts)
    program = None
    try:
        session.set_desktop_colour(DESKTOP)
        if locale_dir is not None:
            session.env.update(LOCPATH=str(locale_dir), LANG="ru_RU.CP1251",
                               LC_ALL="ru_RU.CP1251")
        work = make_workdir(tmp / "wd", SETTINGS, ads=0, products=0)
        program = harness.Program(program_path(), session, work, artifacts).start()
        program.wait_geometry(program.main_window(), Geometry(0, 0, *SCREEN))
        session.wait_for_colours("the idle screen", quadrant_probes(0, 0, *SCREEN))
        return {name: _show(session, program, name, data) for name, data in drops.items()}
    finally:
        if program is not None:
            program.stop()
        session.close()


@pytest.fixture(scope="module")
def cp1251_locale(tmp_path_factory) -> Path:
    where = tmp_path_factory.mktemp("locales")
    subprocess.run(["localedef", "-f", "CP1251", "-i", "ru_RU", str(where / "ru_RU.CP1251")],
                   check=False, capture_output=True)
    if not (where / "ru_RU.CP1251" / "LC_CTYPE").exists():
        pytest.fail("localedef could not build ru_RU.CP1251 (package: locales)")
    return where


@pytest.fixture(scope="module")
def utf8_run(tmp_path_factory) -> dict[str, Shown]:
    return _run(tmp_path_factory.mktemp("utf8"), "utf8-locale",
                {"reference-utf8-with-mark": UTF8_WITH_MARK, "cp1251-as-utf8": CP1251})


@pytest.fixture(scope="module")
def cp1251_run(tmp_path_factory, cp1251_locale) -> dict[str, Shown]:
    return _run(tmp_path_factory.mktemp("cp1251"), "cp1251-locale",
                {"cp1251": CP1251, "utf16le-with-mark": UTF16LE_WITH_MARK,
                 "utf8-with-mark": UTF8_WITH_MARK}, locale_dir=cp1251_locale)


def _differing_pixels(a: Image.Image, b: Image.Image) -> int:
    """Pixels where some channel differs by more than a smoothing step would."""
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 24 else 0)
    return diff.histogram()[255]


def _text_pixels(shown: Shown) -> int:
    return (count_colour(shown.itemsLabel, RED, TEXT_TOLERANCE) +
            count_colour(shown.totalLabel, BLUE, TEXT_TOLERANCE))


@dataclass(frozen=True)
class Case:
    name: str
    run: str  # the fixture of the run that showed it
    drop: str
    like_reference: bool


CASES = [
    Case("CP1251 without a mark under a CP1251 locale", "cp1251_run", "cp1251", True),
    Case("UTF-16 LE with its mark", "cp1251_run", "utf16le-with-mark", True),
    Case("UTF-8 with its mark under a CP1251 locale", "cp1251_run", "utf8-with-mark", True),
    Case("CP1251 bytes read as UTF-8", "utf8_run", "cp1251-as-utf8", False),
]


@pytest.mark.parametrize("case", CASES, ids=[c.name for c in CASES])
def test_receipt_text_against_the_utf8_reference(case, request, utf8_run):
    reference = utf8_run["reference-utf8-with-mark"]
    run = request.getfixturevalue(case.run)
    shown = run[case.drop]
    if harness.UNDER_WINE and case.run == "cp1251_run":
        # Wine smooths text differently under another locale: the reference is a drop of the
        # same run whose decoding does not depend on the code page.
        reference = run["utf16le-with-mark" if case.drop == "utf8-with-mark" else "utf8-with-mark"]
    text = _text_pixels(reference)
    assert text > 1000, f"the reference shows hardly any text ({text} pixels)"
    differing = (_differing_pixels(shown.itemsLabel, reference.itemsLabel) +
                 _differing_pixels(shown.totalLabel, reference.totalLabel))
    if case.like_reference:
        assert differing <= text // 100, \
            f"{differing} pixels differ from the reference, which has {text} text pixels"
    else:
        assert differing > text // 4, \
            f"only {differing} pixels differ from the reference ({text} text pixels)"
