"""A start-up that cannot load its background ends with the fatal report, over the window, and
exit code 1 once the report is answered."""

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

import pytest

import harness
from harness import Geometry, wait_until
from workdir import make_workdir


@dataclass(frozen=True)
class Case:
    name: str
    spoil: Callable[[Path], None]          # breaks the working directory
    message: Callable[[Path], str]         # the failure's message, given the working directory


def _remove_bg(d: Path) -> None:
    (d / "bg.jpg").unlink()


def _garble_bg(d: Path) -> None:
    (d / "bg.jpg").write_bytes(b"this is not a picture\n" * 40)


CASES = [
    Case("bg.jpg missing", _remove_bg,
         lambda d: f'Cannot open file "{d / "bg.jpg"}". No such file or directory'),
    Case("bg.jpg not a picture", _garble_bg, lambda d: "Loading bitmap failed (bg.jpg)."),
]


@pytest.mark.parametrize("case", CASES, ids=[c.name for c in CASES])
def test_fatal_report_then_exit_code_1(case, x, work, launch):
    session = x.one_screen(1366, 768)
    make_workdir(work)
    case.spoil(work)

    if not harness.UNDER_WINE:
        session.start_accessibility()  # to read the report's text
    program = launch(session, work)
    box = program.message_box("Application Error")
    window = program.main_window()
    # The steps before the failure stay done: the window has its chosen size.
    program.wait_geometry(window, Geometry(0, 0, 1366, 768))
    session.screenshot("fatal-report")

    order = wait_until("both windows in the stacking list", session.stacking,
                       lambda o: window in o and box in o)
    assert order.index(box) > order.index(window), "the report lies beneath the display window"
    # Start-up stopped before the step that takes the program off the taskbar.
    assert "_NET_WM_STATE_SKIP_TASKBAR" not in session.wm_state(window)

    # Wine's windows are not on the accessibility bus; the Windows box's text is checked by its
    # own tests under Wine.
    if not harness.UNDER_WINE:
        text = program.message_box_text("Application Error")
        assert re.match(r"Exception \S+ in module customer-display at \S+\.\r?\n", text), text
        message = case.message(work)
        want = message if message.endswith(".") else message + "."
        assert want in text, f"{want!r} not in {text!r}"

    session.press_key(box, "Return")
    assert program.wait_exit(timeout=10) == 1
