"""The journal on standard error: a line for every drop file looked at when asked for (by
--journal or by a Qt logging rule), none by default, and the checksum of what was shown."""
import os
import re
import zlib

import pytest

from harness import Geometry, wait_for
from workdir import BG2, Settings, drop, make_workdir, quadrant_probes

SCREEN = (800, 600)
WINDOW = Geometry(0, 0, 800, 600)
RECEIPT = "Milk 1 l   1.20\r\nTea        2.00\r\nTOTAL 3.20".encode()
LINE = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} display\.exchange: (.*)$", re.M)


def _started(x, work, launch, args=None, env=None):
    session = x.one_screen(*SCREEN)
    make_workdir(work, Settings())
    program = launch(session, work, args, env)
    program.wait_geometry(program.main_window(), WINDOW)
    session.wait_for_colours("the idle screen", quadrant_probes(0, 0, *SCREEN))
    return session, program


def _exchange_lines(program):
    return LINE.findall(program.stderr_text())


@pytest.mark.parametrize("how", ["option", "logging rule"])
def test_each_drop_file_leaves_a_line_when_asked(x, work, launch, how):
    if how == "logging rule" and os.environ.get("CD_E2E_WINE"):
        pytest.skip("Qt's logging rules are the Linux build's; the .exe takes --journal")
    args, env = (["--journal"], None) if how == "option" else \
        (None, {"QT_LOGGING_RULES": "display.exchange.debug=true"})
    session, program = _started(x, work, launch, args, env)

    drop(work, "vivod.txt", RECEIPT)
    session.wait_for_colours("the receipt screen", [(790, 300, BG2)], timeout=5)
    (work / "tovar.txt").mkdir()
    crc = f"{zlib.crc32(RECEIPT):08x}"
    want = re.compile(rf"^{re.escape('vivod.txt')}: shown receipt, 3 lines; {len(RECEIPT)} bytes, crc32 {crc}, "
                      r"file \d+:\d+:\d+; deleted$")
    wait_for("the receipt's line", lambda: (any(want.match(l) for l in _exchange_lines(program)),
                                            None), timeout=5)
    wait_for("the folder's line", lambda: ("tovar.txt: not a file" in _exchange_lines(program),
                                           None), timeout=5)
    assert not (work / "vivod.txt").exists()


def test_by_default_only_what_matters_is_written(x, work, launch):
    session, program = _started(x, work, launch)
    drop(work, "vivod.txt", RECEIPT)
    session.wait_for_colours("the receipt screen", [(790, 300, BG2)], timeout=5)
    wait_for("the file taken", lambda: (not (work / "vivod.txt").exists(), None), timeout=5)
    assert _exchange_lines(program) == []
    # The code page the display reads text in is written at start, whatever is asked.
    assert re.search(r"display\.startup: text without a byte-order mark is read as \S+",
                     program.stderr_text())
