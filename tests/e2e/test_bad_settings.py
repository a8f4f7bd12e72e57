"""A broken or odd Settings.ini never keeps the display from coming up."""

import random
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from harness import Geometry
from workdir import Settings, make_workdir, quadrant_probes

SCREEN = (1366, 768)
WHOLE_SCREEN = Geometry(0, 0, *SCREEN)


def settings(**values) -> Callable[[Path], None]:
    return lambda d: Settings(**values).write(d)


def raw(data: bytes) -> Callable[[Path], None]:
    return lambda d: (d / "Settings.ini").write_bytes(data)


def no_file(d: Path) -> None:
    (d / "Settings.ini").unlink()


def _junk() -> bytes:
    rng = random.Random(20240611)
    return bytes(rng.randrange(256) for _ in range(4096))


_TEN_LINES = Settings(text_width=800, text_height=600).lines()


@dataclass(frozen=True)
class Case:
    name: str
    write: Callable[[Path], None]
    want: Optional[Geometry]  # None: any size, the window only has to come up and stay


CASES = [
    Case("missing", no_file, WHOLE_SCREEN),
    Case("negative size", settings(text_width=-5, text_height=-7), None),
    Case("largest width", settings(text_width=2147483647), None),
    Case("wider than X allows", settings(text_width=40000, text_height=30000), None),
    Case("unknown font family", settings(name_font="No Such Family 42"), WHOLE_SCREEN),
    Case("empty font name", settings(name_font=""), WHOLE_SCREEN),
    Case("huge font sizes", settings(size_text=2147483647, size_itogo=-2147483648), WHOLE_SCREEN),
    Case("binary junk", raw(_junk()), WHOLE_SCREEN),
    Case("UTF-8 mark then an invalid byte",
         raw(b"\xef\xbb\xbf" + "\r\n".join(_TEN_LINES).encode() + b"\xff\xfe\r\n"),
         WHOLE_SCREEN),
    Case("UTF-16 with its mark", raw("\r\n".join(_TEN_LINES).encode("utf-16")),
         Geometry(0, 0, 800, 600)),
    Case("three lines only", raw("\r\n".join(_TEN_LINES[:3]).encode()), WHOLE_SCREEN),
    Case("width label one character long", raw(
        "\r\n".join(_TEN_LINES[:8] + ["Width::800", "Height:600"]).encode()),
        WHOLE_SCREEN),
    Case("hexadecimal size", settings(text_width="$320", text_height="0x258"),
         Geometry(0, 0, 800, 600)),
]


@pytest.mark.parametrize("case", CASES, ids=[c.name for c in CASES])
def test_display_comes_up(case, x, work, launch):
    session = x.one_screen(*SCREEN)
    make_workdir(work)
    case.write(work)

    program = launch(session, work)
    window = program.main_window()
    if case.want is not None:
        program.wait_geometry(window, case.want)
        w = case.want
        session.wait_for_colours("bg.jpg on the window",
                                 quadrant_probes(w.x, w.y, w.width, w.height))
    session.screenshot("up")
    program.stay_alive(2.0)

    session.close_window(window)
    assert program.wait_exit(timeout=10) == 0
