"""What the window manager and a person see of the running window: on top, off the taskbar and
pager, no frame, no pointer, and that it goes away cleanly when closed."""

import re
import subprocess

from harness import Geometry, spawn, stop, wait_for, wait_until
from workdir import BG_QUADRANTS, Settings, make_workdir, quadrant_probes

WANTED_STATES = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}


def started(x, work, launch, size=(1366, 768), settings=None):
    session = x.one_screen(*size)
    make_workdir(work, settings)
    program = launch(session, work)
    window = program.main_window()
    return session, program, window


def test_window_is_above_and_off_taskbar_and_pager(x, work, launch):
    session, program, window = started(x, work, launch)

    def probe():
        states = session.wm_state(window)
        return WANTED_STATES <= states, states

    wait_for("_NET_WM_STATE has above, skip taskbar, skip pager", probe, timeout=10)


def test_window_has_no_frame(x, work, launch):
    session, program, window = started(x, work, launch)
    program.wait_geometry(window, Geometry(0, 0, 1366, 768))
    out = session.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
    extents = [int(v) for v in re.findall(r"-?\d+", out.partition("=")[2])]
    assert extents == [0, 0, 0, 0], f"window manager frame: {out.strip()}"


def test_window_stays_above_a_newly_activated_window(x, work, launch):
    session, program, window = started(x, work, launch)
    program.wait_geometry(window, Geometry(0, 0, 1366, 768))

    other = spawn(["xmessage", "-geometry", "400x200+100+100", "a window of another program"],
                  env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        other_window = wait_until("xmessage is mapped",
                                  lambda: session.visible_windows_of_class("^Xmessage$"), bool)[0]
        session.activate(other_window)

        def probe():
            order = session.stacking()
            ok = window in order and other_window in order and \
                order.index(window) > order.index(other_window)
            return ok, order

        wait_for("the display is stacked above the other window", probe, timeout=5)
        # Where the other window would be, the display's picture is still what one sees.
        session.wait_for_colours("the display covers the other window",
                                 [(300, 200, BG_QUADRANTS[0])])
        session.screenshot("above-xmessage")
    finally:
        stop(other)


def test_pointer_is_hidden_over_the_window(x, work, launch):
    session, program, window = started(x, work, launch, size=(1024, 768),
                                       settings=Settings(text_width=800, text_height=600))
    program.wait_geometry(window, Geometry(0, 0, 800, 600))

    # Over the desktop the pointer has an image: the measurement can see a pointer at all.
    session.move_pointer(950, 700)
    wait_until("a visible pointer over the desktop", session.cursor_visible_pixels,
               lambda n: n > 0, timeout=5)

    session.move_pointer(400, 300)
    wait_until("no visible pointer pixel over the window", session.cursor_visible_pixels,
               lambda n: n == 0, timeout=5)
    session.move_pointer(30, 580)
    assert session.cursor_visible_pixels() == 0, "the pointer shows near the window's corner"


def test_close_request_ends_with_exit_code_0(x, work, launch):
    session, program, window = started(x, work, launch)
    session.wait_for_colours("the idle screen is up", quadrant_probes(0, 0, 1366, 768))
    program.stay_alive(2.0)

    session.close_window(window)
    assert program.wait_exit(timeout=10) == 0
