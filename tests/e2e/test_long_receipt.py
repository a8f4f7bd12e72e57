"""A receipt longer than the items label: the customer sees its newest lines, the item just rung
up at the bottom, under a row that holds only an ellipsis."""

from harness import Geometry, colour_box, wait_for
from workdir import Settings, drop, drop_text, make_workdir, quadrant_probes

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
HALF = 512
RED = (255, 0, 0)
TOLERANCE = 40
SIZE_TEXT = 28
ITEMS_LABEL = Geometry(HALF + 30, 30, HALF - 30, HEIGHT - 120)
SETTINGS = Settings(interval_file=0, color_text=10, color_itogo=13, size_text=SIZE_TEXT,
                    size_itogo=48, showAds=1, video=0)
NEWEST = "WWWWWWWWWWWWW"  # wide, among short lines


def _red_box(session, area):
    box = colour_box(session.grab(area), RED, TOLERANCE)
    return None if box is None else (box[0] + area.x, box[1] + area.y, box[2] + area.x,
                                     box[3] + area.y)


def test_a_long_receipt_shows_its_newest_item(x, work, launch):
    session = x.one_screen(*SCREEN)
    make_workdir(work, SETTINGS)
    program = launch(session, work)
    program.wait_geometry(program.main_window(), Geometry(0, 0, WIDTH, HEIGHT))
    session.wait_for_colours("the idle screen", quadrant_probes(0, 0, WIDTH, HEIGHT))

    lines = [f"Tea {i}" for i in range(1, 60)] + [NEWEST, "TOTAL 60.00"]
    drop(work, "vivod.txt", drop_text(lines))
    program.wait_taken("vivod.txt")
    def red_items():
        box = _red_box(session, ITEMS_LABEL)
        return box is not None, box

    items = wait_for("red item text", red_items, timeout=3)
    session.screenshot("long-receipt")

    # The lowest row holds the newest line: far wider than any "Tea NN".
    bottom_row = Geometry(ITEMS_LABEL.x, items[3] - SIZE_TEXT, ITEMS_LABEL.width, SIZE_TEXT)
    newest = _red_box(session, bottom_row)
    assert newest is not None and newest[2] - newest[0] > 250, \
        f"the bottom row of the items is {newest}, not the wide newest line"
    # The top row is an ellipsis alone: narrow, at the left edge of the label.
    top_row = Geometry(ITEMS_LABEL.x, ITEMS_LABEL.y, ITEMS_LABEL.width, SIZE_TEXT)
    ellipsis = _red_box(session, top_row)
    assert ellipsis is not None and ellipsis[2] - ellipsis[0] < 40, \
        f"the top row of the items is {ellipsis}, not an ellipsis alone"
    assert ellipsis[0] < ITEMS_LABEL.x + 10
