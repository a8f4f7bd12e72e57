"""The advertising slideshow in the left half during a receipt: one picture per interval in name
order, and a scanned product's picture that holds its place for a full interval."""

from harness import Geometry
from workdir import BG2, Settings, drop, drop_text, make_workdir, solid

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
INTERVAL = 2.0
SIDE = (WIDTH // 4, HEIGHT // 2)
SIDE_EDGES = [(8, 8), (WIDTH // 2 - 8, HEIGHT - 8)]  # the picture is stretched over the whole half

# Sorted without regard to case: a, B, c (a case-sensitive sort would put B first).
PICTURES = {"a": ("a.jpg", (250, 250, 250)), "B": ("B.JPG", (10, 10, 10)),
            "c": ("c.jpg", (0, 200, 200))}
PRODUCT = (255, 0, 255)
NAMED = {"bg2": BG2, "product": PRODUCT, **{k: c for k, (_, c) in PICTURES.items()}}


def _names(changes):
    return [name for _, name in changes if name is not None]


def _when(changes, name):
    return next(t for t, n in changes if n == name)


def test_slideshow_order_interval_and_product_hold(x, work, launch):
    session = x.one_screen(*SCREEN)
    make_workdir(work, Settings(interval_file=int(INTERVAL), showAds=1, video=0), ads=0,
                 products=0)
    for file_name, colour in PICTURES.values():
        solid(work / "img" / file_name, colour)
    solid(work / "img2" / "scanned.png", PRODUCT)
    # A receipt waiting at start-up: the side picture is on screen from the first poll on.
    drop(work, "vivod.txt", drop_text(["Juice 1.10", "TOTAL 1.10"]))

    program = launch(session, work)
    program.wait_geometry(program.main_window(), Geometry(0, 0, *SCREEN))
    program.wait_taken("vivod.txt", timeout=3)

    changes = session.watch_colour(*SIDE, NAMED, lambda c: _names(c)[-2:] == ["a", "B"],
                                   timeout=3 * INTERVAL + 2)
    assert _names(changes) in (["bg2", "a", "B"], ["a", "B"]), _names(changes)
    step = _when(changes, "B") - _when(changes, "a")
    assert abs(step - INTERVAL) <= 0.3, f"a to B took {step:.2f} s"
    session.wait_for_colours("B stretched over the left half",
                             [(px, py, PICTURES["B"][1]) for px, py in SIDE_EDGES], timeout=0)
    session.screenshot("slide-B")

    # A product scanned while B shows: it stays one full interval, then c, which was due.
    drop(work, "tovar.txt", b"scanned.png")
    changes = session.watch_colour(*SIDE, NAMED, lambda c: _names(c)[-1:] == ["c"],
                                   timeout=2 * INTERVAL + 1.5)
    assert _names(changes) == ["B", "product", "c"], _names(changes)
    held = _when(changes, "c") - _when(changes, "product")
    assert INTERVAL - 0.15 <= held <= INTERVAL + 0.3, f"the product stayed {held:.2f} s"
    session.screenshot("slide-c")
    assert not (work / "tovar.txt").exists()
