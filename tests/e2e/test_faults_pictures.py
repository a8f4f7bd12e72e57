"""Pictures that go wrong while the display runs: bg.jpg gone when a summary should give way to
the idle screen, an advertising picture spoilt or removed in the middle of the slideshow, and
img/ emptied. The customer sees one error box per failure, with its repeats counted in it; the
display goes on taking files behind the box and mends itself once the picture is back."""

import re
import time
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

import pytest

import harness
import journal_lines

from harness import Geometry, count_colour, nearest_colour, wait_for, wait_until
from workdir import (BG2, Settings, drop, drop_text, make_workdir, quadrant_probes, quadrants,
                     solid)

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
HALF = WIDTH // 2
WINDOW = Geometry(0, 0, WIDTH, HEIGHT)
BLUE = (0, 0, 255)  # ColorItogo 13: the total line
TEXT_TOLERANCE = 40
SUMMARY_SECONDS = 15  # a summary stays this long before the idle screen comes back

# The rows of the total line on a 1024 x 768 window, and where it goes when a summary has
# summary lines.
TOTAL_ROW = Geometry(0, HEIGHT - 100, WIDTH, 73)
TOTAL_ROW_RAISED = Geometry(0, HEIGHT - 200, WIDTH, 73)
BACKGROUND_SPOT = (WIDTH - 20, HEIGHT // 2)  # right half, beside every text
SIDE = (HALF // 4, HEIGHT // 2)  # the left half, clear of the error boxes in the middle

# make_workdir's advertising pictures, in the order they show.
ADS = {"ad1": (240, 240, 240), "ad2": (10, 10, 10), "ad3": (0, 200, 200)}


def _blue(session, area: Geometry) -> int:
    return count_colour(session.grab(area), BLUE, TEXT_TOLERANCE)


def _error_boxes(program) -> list[int]:
    return program.session.visible_windows_named("^Error$", pid=program.pid)


def _counted(text: str) -> tuple[str, int]:
    """A box's text split into the failure's message and the number of times it was counted."""
    m = re.fullmatch(r"(.*?)(?:\n\n\((\d+) times\))?", text, re.S)
    return m.group(1), int(m.group(2) or 1)


def _wait_boxes(program, what: str, wanted: list[tuple[str, range]],
                timeout: float = 5.0) -> list[int]:
    """Waits until the program's "Error" boxes are one for each (message, counts) of wanted, in
    any order, each counted a number of times in its range, and returns them. Wine's boxes are
    not on the accessibility bus: under Wine only their number counts."""
    if harness.UNDER_WINE:
        return wait_until(what, lambda: _error_boxes(program), lambda b: len(b) == len(wanted),
                          timeout=timeout)

    def matches(seen: list[tuple[str, int]]) -> bool:
        return len(seen) == len(wanted) and all(
            message == want and count in counts
            for (message, count), (want, counts) in zip(seen, sorted(wanted)))

    wait_until(what, lambda: sorted(map(_counted, program.session.a11y.dialog_texts(
        program.pid, "Error"))), matches, timeout=timeout)
    return _error_boxes(program)


ONCE, TWICE, AT_LEAST_ONCE, AT_LEAST_TWICE = range(1, 2), range(2, 3), range(1, 99), range(2, 99)


def _missing(path: Path) -> str:
    """The message of a picture that is not there, as the program under test words it: the
    .exe names the file as Windows does (Wine shows the Linux file system as drive Z:)."""
    if harness.UNDER_WINE:
        return f'Cannot open file "Z:{str(path)}". File not found.'.replace("/", "\\")
    return f'Cannot open file "{path}". No such file or directory.'


def _stderr(program) -> Path:
    return program.logs / "program.stderr"


def _reports(program) -> list[str]:
    """The messages of the journal's report lines ("Error (<kind>): <message>"), in order."""
    seen = journal_lines.reports(_stderr(program))
    messages = [re.fullmatch(r"Error \(\w+\): (.*)", line) for line in seen]
    assert all(messages), seen
    return [m.group(1) for m in messages]


def _box_count(program, message: str) -> int:
    """How many times the one open box of message has counted it (Linux only)."""
    texts = program.session.a11y.dialog_texts(program.pid, "Error")
    counted = [count for text, count in map(_counted, texts) if text == message]
    assert len(counted) == 1, texts
    return counted[0]


def _started(x, work, launch, settings: Settings, **kwargs):
    session = x.one_screen(*SCREEN)
    make_workdir(work, settings, **kwargs)
    if not harness.UNDER_WINE:
        session.start_accessibility()  # to read the boxes' texts
    program = launch(session, work, ["--journal"])  # a line for each drop file too
    program.wait_geometry(program.main_window(), WINDOW)
    session.wait_for_colours("the idle screen: bg.jpg", quadrant_probes(0, 0, WIDTH, HEIGHT))
    return session, program


def test_bg_jpg_gone_when_the_summary_ends(x, work, launch):
    session, program = _started(x, work, launch,
                                Settings(color_itogo=13, size_itogo=48, showAds=0, video=0),
                                ads=0, products=0)
    summaries = [drop_text(["@", "PAID 5.00"]), drop_text(["@", "Paid by card", "PAID 7.00"])]
    drop(work, "vivod.txt", summaries[0])
    program.wait_taken("vivod.txt")
    session.wait_for_colours("the summary screen: bg2.jpg", [(*BACKGROUND_SPOT, BG2)], timeout=2)
    wait_for("the total line in its place",
             lambda: (_blue(session, TOTAL_ROW) > 200, _blue(session, TOTAL_ROW)), timeout=2)
    (work / "bg.jpg").unlink()

    # The return to idle cannot load bg.jpg: one box, and the summary stays as it was.
    box = program.message_box("Error", timeout=SUMMARY_SECONDS + 3)
    box_at = time.monotonic()
    message = _missing(work / "bg.jpg")
    assert _wait_boxes(program, "the box's text", [(message, ONCE)]) == [box]
    session.wait_for_colours("the summary still on bg2.jpg", [(*BACKGROUND_SPOT, BG2)], timeout=0)
    assert _blue(session, TOTAL_ROW) > 200, "the total line went away"
    session.screenshot("bg-gone-box")

    # Behind the box the display takes files: a summary with summary lines raises the total.
    drop(work, "vivod.txt", summaries[1])
    program.wait_taken("vivod.txt")
    wait_for("the raised total line", lambda: (
        _blue(session, TOTAL_ROW_RAISED) > 200 and _blue(session, TOTAL_ROW) == 0,
        (_blue(session, TOTAL_ROW_RAISED), _blue(session, TOTAL_ROW))), timeout=2)
    session.screenshot("second-summary-behind-the-box")

    # The next try fails the same way and counts in the open box instead of opening another.
    if harness.UNDER_WINE:  # nothing shows the repeat there: give it the time it takes
        time.sleep(max(0.0, box_at + SUMMARY_SECONDS + 2 * harness.TIME_SCALE - time.monotonic()))
    assert _wait_boxes(program, "the repeat counted in the box", [(message, TWICE)],
                       timeout=SUMMARY_SECONDS + 3) == [box]

    # bg.jpg back: the next try brings the idle screen, with the box still open on it.
    quadrants(work / "bg.jpg")
    session.wait_for_colours("the idle screen once bg.jpg is back",
                             quadrant_probes(0, 0, WIDTH, HEIGHT), timeout=SUMMARY_SECONDS + 3)
    assert _blue(session, WINDOW) == 0, "texts left on the idle screen"
    assert _wait_boxes(program, "the same box", [(message, TWICE)], timeout=0) == [box]
    session.screenshot("idle-again-under-the-box")

    session.press_key(box, "Return")
    wait_until("the box closed", lambda: _error_boxes(program), lambda b: b == [], timeout=5)
    program.stay_alive(1.0)

    # The journal has both reports, and both summaries as they were written.
    assert _reports(program) == [message, message]
    taken = journal_lines.drop_file_lines(_stderr(program), "vivod.txt")
    assert [(t.outcome, t.size, t.crc, t.after) for t in taken] == [
        (f"shown summary, {n} lines", len(data), zlib.crc32(data), "deleted")
        for n, data in zip((2, 3), summaries)], taken


@dataclass(frozen=True)
class Spoil:
    name: str
    apply: Callable[[Path], None]      # spoils img/ad2.jpg
    message: Callable[[Path], str]     # the box's text, given the working directory


def _garbage(d: Path) -> None:
    (d / "img" / "ad2.jpg").write_bytes(b"not a picture any more\n" * 50)


def _removed(d: Path) -> None:
    (d / "img" / "ad2.jpg").unlink()


SPOILS = [
    Spoil("replaced by garbage", _garbage, lambda d: "Loading bitmap failed (img\\ad2.jpg)."),
    Spoil("removed", _removed,
          lambda d: _missing(d / "img" / "ad2.jpg")),
]

INTERVAL = 1
# A round of the slideshow: one tick per picture and the tick that starts the round again.
ROUND = (len(ADS) + 1) * INTERVAL


def _names(changes):
    return [name for _, name in changes if name is not None]


def _slideshow_started(x, work, launch):
    session, program = _started(x, work, launch,
                                Settings(interval_file=INTERVAL, showAds=1, video=0), ads=3,
                                products=0)
    drop(work, "vivod.txt", drop_text(["Juice 1.10", "TOTAL 1.10"]))
    program.wait_taken("vivod.txt")
    changes = session.watch_colour(*SIDE, {**ADS, "bg2": BG2},
                                   lambda c: _names(c)[-3:] == ["ad1", "ad2", "ad3"],
                                   timeout=2 * ROUND + 2)
    assert "ad2" in _names(changes)
    return session, program


@pytest.mark.parametrize("spoil", SPOILS, ids=[s.name for s in SPOILS])
def test_an_advertising_picture_spoilt_mid_slideshow_is_passed_over(spoil, x, work, launch):
    session, program = _slideshow_started(x, work, launch)
    spoil.apply(work)

    box = program.message_box("Error", timeout=ROUND + 2)
    message = spoil.message(work)
    assert _wait_boxes(program, "the box's text", [(message, AT_LEAST_ONCE)]) == [box]
    # The slideshow goes on past the bad picture, behind the box: two more rounds without it.
    changes = session.watch_colour(*SIDE, ADS,
                                   lambda c: _names(c)[-4:] == ["ad1", "ad3", "ad1", "ad3"],
                                   timeout=3 * ROUND + 2)
    assert "ad2" not in _names(changes[1:]), _names(changes)
    session.screenshot("passed-over")
    assert _wait_boxes(program, "the repeats counted in the one box",
                       [(message, AT_LEAST_TWICE)], timeout=ROUND + 1) == [box]

    # The journal has every report the box counted (and perhaps one made since).
    if harness.UNDER_WINE:  # the box's count cannot be read there
        seen = _reports(program)
        assert set(seen) == {message} and len(seen) >= 2, seen
    else:
        counted = _box_count(program, message)  # before the journal, which may only grow
        seen = _reports(program)
        assert set(seen) == {message} and counted <= len(seen) <= counted + 1, (counted, seen)


def test_img_emptied_mid_slideshow(x, work, launch):
    session, program = _slideshow_started(x, work, launch)
    for picture in (work / "img").iterdir():
        picture.unlink()

    # One box for each picture that is gone, each counting its own repeats; the side keeps the
    # last picture it showed.
    messages = sorted(_missing(work / "img" / f"{name}.jpg")
                      for name in ADS)
    boxes = _wait_boxes(program, "a box for each picture, each counted at least twice",
                        [(m, AT_LEAST_TWICE) for m in messages], timeout=2 * ROUND + 2)
    kept = nearest_colour(session.mean_colour(*SIDE), ADS, 40)
    assert kept is not None, session.mean_colour(*SIDE)
    until = time.monotonic() + ROUND
    while time.monotonic() < until:
        seen = nearest_colour(session.mean_colour(*SIDE), ADS, 40)
        assert seen == kept, f"the side went from {kept} to {seen} with img/ empty"
        time.sleep(0.1)
    session.screenshot("img-emptied")

    # Still taking files: a product picture takes the left half.
    solid(work / "img2" / "fresh.jpg", (255, 0, 255))
    drop(work, "tovar.txt", b"fresh.jpg")
    program.wait_taken("tovar.txt")
    session.wait_for_colours("the product picture in the left half", [(*SIDE, (255, 0, 255))],
                             timeout=1)
    assert sorted(_error_boxes(program)) == sorted(boxes)
    seen = _reports(program)
    assert len(seen) >= 2 * len(ADS) and set(seen) == set(messages), seen
