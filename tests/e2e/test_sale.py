"""A sale as the customer sees it: the idle screen, the receipt, a product picture, the summary
and the return to the idle screen; and drop files that are not ready or not files at all."""

import subprocess
import sys
import time

import pytest

import harness

from harness import TIME_SCALE, Geometry, colour_box, count_colour, wait_for
from workdir import BG2, Settings, drop, drop_text, make_workdir, quadrant_probes

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
HALF = 512  # 1024 / 2
WINDOW = Geometry(0, 0, WIDTH, HEIGHT)

RED, BLUE = (255, 0, 0), (0, 0, 255)
DARK, DARK_TOLERANCE = (40, 40, 40), 45  # summaryLabel's small black text, smoothed into bg2.jpg
AD = (240, 240, 240)  # img/ad1.jpg of make_workdir
PRODUCT = (255, 0, 255)  # img2/product1.png of make_workdir
TEXT_TOLERANCE = 40  # pure text colour inside the strokes; far from every picture colour
SIZE_TEXT, SIZE_ITOGO = 28, 48
INTERVAL = 3

SETTINGS = Settings(interval_file=INTERVAL, color_text=10, color_itogo=13, size_text=SIZE_TEXT,
                    size_itogo=SIZE_ITOGO, showAds=1, video=0)

# Where the layout puts the texts and the side picture on a 1024 x 768 window.
ITEMS_LABEL = Geometry(HALF + 30, 30, HALF - 30, HEIGHT - 120)
TOTAL_LABEL = Geometry(HALF + 30, HEIGHT - 100, HALF - 30, 73)
TOTAL_LABEL_RAISED = Geometry(HALF + 30, HEIGHT - 200, HALF - 30, 73)
SUMMARY_LABEL = Geometry(HALF + 30, HEIGHT - 170, 425, 17)
SIDE = (HALF // 2, HEIGHT // 2)  # middle of the side picture, the left half
BACKGROUND_SPOT = (WIDTH - 20, HEIGHT // 2)  # right half, beside every text

RECEIPT = ["Milk 1 l         1.20", "Rye bread        0.90", "TOTAL 2.10"]
SUMMARY = ["@", "Paid by card", "Thank you", "PAID 2.10"]


def _count(session, area, colour):
    return count_colour(session.grab(area), colour, TEXT_TOLERANCE)


def _dark(session, area):
    return count_colour(session.grab(area), DARK, DARK_TOLERANCE)


def _box(session, area, colour):
    """The screen rectangle (left, top, right, bottom) of the pixels near colour in area."""
    box = colour_box(session.grab(area), colour, TEXT_TOLERANCE)
    return None if box is None else (box[0] + area.x, box[1] + area.y, box[2] + area.x,
                                     box[3] + area.y)


def _started(x, work, launch, **kwargs):
    session = x.one_screen(*SCREEN)
    make_workdir(work, SETTINGS, **kwargs)
    program = launch(session, work)
    program.wait_geometry(program.main_window(), WINDOW)
    session.wait_for_colours("the idle screen: bg.jpg", quadrant_probes(0, 0, WIDTH, HEIGHT))
    return session, program


def _text_pixels(session):
    return {"red in itemsLabel": _count(session, ITEMS_LABEL, RED),
            "blue anywhere": _count(session, WINDOW, BLUE),
            "black in summaryLabel": _dark(session, SUMMARY_LABEL)}


def test_a_whole_sale(x, work, launch):
    session, program = _started(x, work, launch, ads=1, products=1)
    assert _text_pixels(session) == {"red in itemsLabel": 0, "blue anywhere": 0,
                                    "black in summaryLabel": 0}
    session.screenshot("idle")

    # The first item: bg2.jpg, items in red in itemsLabel, the total in blue in totalLabel.
    drop(work, "vivod.txt", drop_text(RECEIPT))
    program.wait_taken("vivod.txt")
    session.wait_for_colours("the receipt screen: bg2.jpg", [(*BACKGROUND_SPOT, BG2)], timeout=2)
    wait_for("item text in itemsLabel and the total in totalLabel",
             lambda: (_count(session, ITEMS_LABEL, RED) > 200 and _count(session, TOTAL_LABEL, BLUE) > 200,
                      _text_pixels(session)), timeout=2)
    items = _box(session, WINDOW, RED)
    assert ITEMS_LABEL.contains(items[0], items[1]) and ITEMS_LABEL.contains(items[2] - 1, items[3] - 1), \
        f"red text at {items}, outside itemsLabel {ITEMS_LABEL}"
    # The item text begins with a line break: the first row stays empty.
    assert items[1] >= ITEMS_LABEL.y + SIZE_TEXT, f"the first item line is on the first row: {items}"
    # Two item lines: the red text spans about two rows, not one and not three.
    assert SIZE_TEXT < items[3] - items[1] < 3 * SIZE_TEXT, f"red text rows: {items}"
    total = _box(session, WINDOW, BLUE)
    assert TOTAL_LABEL.contains(total[0], total[1]) and TOTAL_LABEL.contains(total[2] - 1, total[3] - 1), \
        f"blue text at {total}, outside totalLabel {TOTAL_LABEL}"
    # With Reklama 1 the side picture is shown: the slideshow's picture comes at its first tick.
    session.wait_for_colours("the slideshow picture in the left half", [(*SIDE, AD)],
                             timeout=INTERVAL + 1.5)
    session.screenshot("receipt")

    # A scanned product: its picture takes the left half at once.
    drop(work, "tovar.txt", b"product1.png\r\nsecond line is ignored")
    program.wait_taken("tovar.txt")
    session.wait_for_colours("the product picture in the left half", [(*SIDE, PRODUCT)],
                             timeout=0.5)
    assert _count(session, ITEMS_LABEL, RED) > 200, "the item text went away with the product"
    session.screenshot("product")

    # Payment: the summary lines go to summaryLabel, the last line to totalLabel raised by 100 pixels.
    # The summary text begins with a break, so the 17-pixel summaryLabel shows its empty first row
    # cut off with an ellipsis.
    drop(work, "vivod.txt", drop_text(SUMMARY))
    program.wait_taken("vivod.txt")
    summary_at = time.monotonic()

    def summary_seen():
        seen = {"red in itemsLabel": _count(session, ITEMS_LABEL, RED),
                "blue in raised totalLabel": _count(session, TOTAL_LABEL_RAISED, BLUE),
                "blue in totalLabel's place": _count(session, Geometry(0, TOTAL_LABEL.y + 10, WIDTH, 63),
                                                 BLUE),
                "black in summaryLabel": _dark(session, SUMMARY_LABEL)}
        ok = (seen["red in itemsLabel"] == 0 and seen["blue in raised totalLabel"] > 200 and
              seen["blue in totalLabel's place"] == 0 and seen["black in summaryLabel"] > 0)
        return ok, seen

    wait_for("the summary screen", summary_seen, timeout=1)
    total = _box(session, WINDOW, BLUE)
    assert TOTAL_LABEL_RAISED.contains(total[0], total[1]), f"blue text at {total}"
    session.wait_for_colours("bg2.jpg behind the summary", [(*BACKGROUND_SPOT, BG2)], timeout=0)
    session.screenshot("summary")

    # Fifteen seconds later: the idle screen, with the side picture hidden and no texts.
    session.wait_for_colours("the idle screen again", quadrant_probes(0, 0, WIDTH, HEIGHT),
                             timeout=15 + 2)
    back_after = time.monotonic() - summary_at
    assert 14.0 <= back_after <= 15 + 1.5 * TIME_SCALE, \
        f"the idle screen came back {back_after:.1f} s after the summary"
    assert _text_pixels(session) == {"red in itemsLabel": 0, "blue anywhere": 0,
                                    "black in summaryLabel": 0}
    session.screenshot("idle-again")


_HOLDING_WRITER = r"""
import sys
with open(sys.argv[1], "wb") as f:
    f.write(bytes.fromhex(sys.argv[2]))
    f.flush()
    print("open", flush=True)
    sys.stdin.readline()
    f.write(bytes.fromhex(sys.argv[3]))
print("closed", flush=True)
"""


@pytest.mark.skipif(harness.UNDER_WINE, reason="Wine keeps its sharing rules among Wine "
                    "processes only; the Windows build's sharing is tested under Wine in "
                    "platform_tests")
def test_a_file_still_being_written_waits_for_its_writer(x, work, launch):
    session, program = _started(x, work, launch)
    drop(work, "vivod.txt", drop_text(["Tea   1.50", "TOTAL 1.50"]))
    program.wait_taken("vivod.txt")
    wait_for("the first receipt", lambda: (_box(session, ITEMS_LABEL, RED) is not None, None),
             timeout=2)
    first = _box(session, ITEMS_LABEL, RED)

    # Another process writes five item lines but keeps the file open for three seconds.
    data = drop_text(["Coffee 2.00", "Sugar  0.40", "Cream  0.80", "Cake   3.10",
                      "Spoon  0.10", "TOTAL 6.40"])
    cut = len(data) // 2
    writer = subprocess.Popen([sys.executable, "-c", _HOLDING_WRITER, str(work / "vivod.txt"),
                               data[:cut].hex(), data[cut:].hex()],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert writer.stdout.readline().strip() == "open"
        held_until = time.monotonic() + 3.0
        while time.monotonic() < held_until:
            assert (work / "vivod.txt").exists(), "the file was deleted while being written"
            shown = _box(session, ITEMS_LABEL, RED)
            assert shown == first, f"the screen changed while the file was written: {shown}"
            time.sleep(0.1)
        session.screenshot("while-held")
        writer.stdin.write("close\n")
        writer.stdin.flush()
        assert writer.stdout.readline().strip() == "closed"
        closed_at = time.monotonic()
    finally:
        writer.stdin.close()
        writer.wait(5)

    # The first poll after the close takes it.
    program.wait_taken("vivod.txt", timeout=1.5)
    wait_for("the second receipt, five item lines",
             lambda: ((_box(session, ITEMS_LABEL, RED) or first)[3] > first[3] + 3 * SIZE_TEXT,
                      _box(session, ITEMS_LABEL, RED)), timeout=1)
    assert time.monotonic() - closed_at <= 1.0 + 0.5 * TIME_SCALE
    session.screenshot("after-close")


def test_a_directory_named_vivod_txt_is_left_alone(x, work, launch):
    session, program = _started(x, work, launch)
    folder = work / "vivod.txt"
    folder.mkdir()
    (folder / "inside.txt").write_text("kept")

    # Three polls: a directory taken for a drop file would at least switch to bg2.jpg.
    watch_until = time.monotonic() + 3.2
    while time.monotonic() < watch_until:
        session.wait_for_colours("still the idle screen", quadrant_probes(0, 0, WIDTH, HEIGHT),
                                 timeout=0)
        time.sleep(0.1)
    assert (folder / "inside.txt").read_text() == "kept"
    assert not session.visible_windows_named("^Error$", pid=program.pid), "an error box came up"
    session.screenshot("directory-ignored")

    # The display still works: the other drop file is taken, and once the folder is gone a
    # receipt is shown (both handed over by the till's tool).
    program.send("picture", "product1.png", timeout=2)
    assert folder.is_dir()
    (folder / "inside.txt").unlink()
    folder.rmdir()
    program.send("receipt", "--total", RECEIPT[-1], *RECEIPT[:-1], timeout=2)
    session.wait_for_colours("the receipt screen", [(*BACKGROUND_SPOT, BG2)], timeout=1)
    wait_for("the item text", lambda: (_count(session, ITEMS_LABEL, RED) > 200, None), timeout=1)
    session.screenshot("receipt-after")
