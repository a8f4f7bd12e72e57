"""The X server goes away under the running display (a crashed or restarted desktop): the
display ends at once with a message on standard error that says what happened, and an exit code
that is not 0, so that a service manager (Restart=on-failure) starts it again. How SIGTERM ends
it is tested in test_termination.py."""

import signal

import pytest

from harness import Geometry
from workdir import Settings, make_colour_video, make_workdir

SCREEN = (1024, 768)

CASES = {"idle screen": Settings(showAds=0, video=0),
         "idle video playing": Settings(interval_file=0, showAds=0, video=1)}


@pytest.mark.parametrize("settings", CASES.values(), ids=CASES.keys())
def test_losing_the_x_server_ends_the_display_with_a_failure(settings, x, work, launch):
    session = x.one_screen(*SCREEN)
    make_workdir(work, settings, ads=0, products=0)
    if settings.video == 1:
        make_colour_video(work / "1.AVI", [((250, 250, 250), 2.0)])
    program = launch(session, work)
    program.wait_geometry(program.main_window(), Geometry(0, 0, *SCREEN))
    session.screenshot("before")

    session.server.send_signal(signal.SIGKILL)
    code = program.wait_exit(timeout=5)
    err = program.stderr_tail(4000)
    assert code == 1, f"exit code {code}; stderr: {err}"
    assert "The X11 connection broke" in err, err
    # Ended, not crashed on the way out (the sanitizers of the debug build would say so here).
    assert "Sanitizer" not in err and "runtime error" not in err, err
