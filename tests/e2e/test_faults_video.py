"""1.AVI removed, replaced or spoilt while the idle video plays. The display opened the video
once at start; what happens to the name afterwards does not stop the display: no box, no end,
and a receipt and a bare marker still work."""

import os
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

import pytest

from harness import Geometry
from workdir import BG2, Settings, drop, drop_text, make_colour_video, make_workdir

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
VIDEO_SIZE = (640, 360)
VIDEO = Geometry((WIDTH - 640) // 2, (HEIGHT - 360) // 2, *VIDEO_SIZE)
SEGMENT = 1.0
COLOURS = {"first": (250, 250, 250), "second": (0, 255, 0), "third": (255, 0, 255)}
OTHER = {"other": (0, 0, 255)}  # the video put in its place
# Inside the video, in bg.jpg's top-left quarter, beside where texts are drawn.
PROBE = (VIDEO.x + VIDEO.width // 2 - 40, VIDEO.y + VIDEO.height // 2 - 30)
NAMED = {**COLOURS, **OTHER, "bg2": BG2}


def _names(changes):
    names = []
    for _, name in changes:
        if name is not None and (not names or names[-1] != name):
            names.append(name)
    return names


@dataclass(frozen=True)
class Change:
    name: str
    apply: Callable[[Path], None]


def _removed(d: Path) -> None:
    (d / "1.AVI").unlink()


def _replaced_by_rename(d: Path) -> None:
    make_colour_video(d / "other.avi", [(OTHER["other"], 3 * SEGMENT)], size=VIDEO_SIZE)
    os.replace(d / "other.avi", d / "1.AVI")


def _overwritten_with_garbage(d: Path) -> None:
    with open(d / "1.AVI", "r+b") as f:
        size = f.seek(0, os.SEEK_END)
        f.seek(0)
        f.write(b"\xa5" * size)


CHANGES = [
    Change("removed", _removed),
    Change("replaced by rename", _replaced_by_rename),
    Change("overwritten in place with garbage", _overwritten_with_garbage),
]


@pytest.mark.parametrize("change", CHANGES, ids=[c.name for c in CHANGES])
def test_the_idle_video_changed_while_it_plays(change, x, work, launch):
    session = x.one_screen(*SCREEN)
    make_workdir(work, Settings(interval_file=0, showAds=0, video=1), ads=0, products=0)
    make_colour_video(work / "1.AVI", [(COLOURS["first"], SEGMENT), (COLOURS["second"], SEGMENT),
                                       (COLOURS["third"], SEGMENT)], size=VIDEO_SIZE)
    program = launch(session, work)
    program.wait_geometry(program.main_window(), Geometry(0, 0, *SCREEN))
    session.watch_colour(*PROBE, NAMED, lambda c: _names(c)[-1:] == ["second"], timeout=5)
    change.apply(work)

    # The video it opened goes on and starts again after its end.
    changes = session.watch_colour(*PROBE, NAMED, lambda c: _names(c)[-2:] == ["third", "first"],
                                   timeout=4 * SEGMENT + 2)
    assert _names(changes) == ["second", "third", "first"], _names(changes)
    session.screenshot("playing-on")

    # A receipt still stops it; a bare marker brings it back.
    drop(work, "vivod.txt", drop_text(["Water 0.80", "TOTAL 0.80"]))
    program.wait_taken("vivod.txt")
    session.wait_for_colours("the receipt screen where the video was", [(*PROBE, BG2)], timeout=1)
    drop(work, "vivod.txt", b"\xef\xbb\xbf@")
    program.wait_taken("vivod.txt")
    changes = session.watch_colour(*PROBE, NAMED, lambda c: len(set(_names(c)) - {"bg2"}) >= 2,
                                   timeout=4 * SEGMENT + 2)
    assert set(_names(changes)) - {"bg2"} <= set(COLOURS), _names(changes)
    session.screenshot("resumed")
    assert session.visible_windows_named("^Error$", pid=program.pid) == []
    program.stay_alive(0.5)
