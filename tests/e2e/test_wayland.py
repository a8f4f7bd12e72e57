"""On a Wayland desktop (weston): the window is full screen on the output the start-up rule
chooses, the form drawn from its top-left corner, and the program lives on."""

import pytest

from harness import colour_close, wait_for
from wayland import start_weston
from workdir import BG2, BG_QUADRANTS, Settings, make_workdir, quadrant_probes


@pytest.fixture
def weston(tmp_path, artifacts):
    sessions = []

    def start(width, height, outputs=1):
        session = start_weston(width, height, outputs, tmp_path / f"weston{len(sessions)}",
                               artifacts)
        sessions.append(session)
        return session

    try:
        yield start
    finally:
        for session in sessions:
            session.close()


def _mean(img, x, y, radius=3):
    box = img.crop((x - radius, y - radius, x + radius + 1, y + radius + 1))
    pixels = list(box.getdata())
    return tuple(round(sum(p[i] for p in pixels) / len(pixels)) for i in range(3))


def _wait_for_screen(session, program, what, probes, label, tolerance=16, timeout=15):
    """Takes screenshots until every (x, y, colour) probe shows its colour; returns the last."""
    def probe():
        if not program.running():
            raise AssertionError(f"the program ended with {program.proc.returncode}: "
                                 f"{program.stderr_tail()}")
        img = session.screenshot(label)
        wrong = [(x, y, _mean(img, x, y), want) for x, y, want in probes
                 if not colour_close(_mean(img, x, y), want, tolerance)]
        return not wrong, (img, wrong)

    return wait_for(what, probe, timeout=timeout, interval=0.3)[0]


def _no_protocol_error(program):
    assert "Protocol error" not in program.stderr_tail(20000), program.stderr_tail()


def test_one_output_full_screen_through_a_sale(weston, work, launch):
    session = weston(1366, 768)
    make_workdir(work, Settings(showAds=0))
    program = launch(session, work)
    _wait_for_screen(session, program, "bg.jpg over the whole output",
                     quadrant_probes(0, 0, 1366, 768), "one-output-idle")
    program.stay_alive(2.0)

    program.send("receipt", "--total", "TOTAL 2.10", "Milk 1.20", "Bread 0.90", timeout=5)
    _wait_for_screen(session, program, "the receipt screen: bg2.jpg",
                     [(1300, 400, BG2), (20, 20, BG2)], "one-output-receipt")
    _no_protocol_error(program)


def test_two_outputs_full_screen_on_the_second(weston, work, launch):
    session = weston(1024, 768, outputs=2)
    make_workdir(work, Settings(showAds=0))
    program = launch(session, work)
    # Display 1 is 1024 x 768: the form takes 1023 x 767 of it.
    img = _wait_for_screen(session, program, "bg.jpg on the second output",
                           quadrant_probes(1024, 0, 1023, 767), "two-outputs")
    first = _mean(img, 512, 384)
    assert not any(colour_close(first, c, 40) for c in BG_QUADRANTS), \
        f"the first output shows the display's picture too: {first}"
    program.stay_alive(2.0)
    _no_protocol_error(program)


def test_fixed_size_uses_the_top_left_and_leaves_the_rest_plain(weston, work, launch):
    session = weston(1024, 768)
    make_workdir(work, Settings(showAds=0, text_width=800, text_height=600))
    program = launch(session, work)
    img = _wait_for_screen(session, program, "bg.jpg over the top-left 800 x 600",
                           quadrant_probes(0, 0, 800, 600), "fixed-size")
    rest = [_mean(img, x, y) for x, y in ((900, 100), (1000, 700), (100, 700), (810, 610))]
    assert all(colour_close(c, rest[0], 4) for c in rest), f"the rest is not plain: {rest}"
    assert not any(colour_close(rest[0], c, 40) for c in (*BG_QUADRANTS, BG2)), \
        f"the picture spreads beyond 800 x 600: {rest[0]}"
    _no_protocol_error(program)
