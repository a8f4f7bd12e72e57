"""A working directory the display may read but not change: drop files cannot be deleted. The
display is run as an ordinary user (nobody) in a directory of root's, as a till set up that way
has it (root may delete anywhere, so the display must not run as root here). Its own files
belong to it; the till's drop files do too, so that nothing but the deletion is refused.

The customer sees each file shown as usual, and nothing else: no error box, no busy loop. A
receipt that stays is handled again at every poll, so a newer one put in its place is shown; a
product file that stays is shown once, and the slideshow goes on after it."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import zlib
from pathlib import Path

import pytest

import harness
import journal_lines
from conftest import program_path
from harness import Geometry, count_colour, wait_for
from workdir import BG2, Settings, drop_text, make_workdir, quadrant_probes

pytestmark = pytest.mark.skipif(os.geteuid() != 0,
                                reason="runs the display as another user, which needs root")

SCREEN = (1024, 768)
WIDTH, HEIGHT = SCREEN
HALF = WIDTH // 2
WINDOW = Geometry(0, 0, WIDTH, HEIGHT)
RED = (255, 0, 0)  # ColorText 10: the item lines
TEXT_TOLERANCE = 40
SIZE_TEXT = 28
ITEMS_LABEL = Geometry(HALF + 30, 30, HALF - 30, HEIGHT - 120)
BACKGROUND_SPOT = (WIDTH - 20, HEIGHT // 2)
SIDE = (HALF // 2, HEIGHT // 2)
INTERVAL = 2
AD = (240, 240, 240)  # make_workdir's img/ad1.jpg
PRODUCTS = {"product1": (255, 0, 255), "product2": (0, 255, 0)}  # its img2/product1.png, 2.png
NAMED = {"ad": AD, "bg2": BG2, **PRODUCTS}
DISPLAY_USER = "nobody"
DISPLAY_GROUP = "nogroup"
CPU_SECONDS = 6.0
# A busy loop uses a whole core; the display at rest, under the sanitizers, a few per cent.
CPU_SHARE_LIMIT = 0.25


class ProgramAsUser(harness.Program):
    """The program started through setpriv as another user, with a home of that user's."""

    def __init__(self, *args, home: Path, **kwargs):
        super().__init__(*args, **kwargs)
        self.home = home

    def start(self, args=None, env=None) -> "ProgramAsUser":
        out = open(self.logs / "program.stdout", "wb")
        err = open(self.logs / "program.stderr", "wb")
        env = {**self.session.env, **(env or {}), "HOME": str(self.home),
               "XDG_RUNTIME_DIR": str(self.home / "runtime")}
        self.started_at = time.monotonic()
        self.proc = harness.spawn(["setpriv", f"--reuid={DISPLAY_USER}",
                                   f"--regid={DISPLAY_GROUP}", "--clear-groups",
                                   str(self.path), *(args or [])],
                                  cwd=self.cwd, env=env, stdout=out, stderr=err,
                                  stdin=subprocess.DEVNULL)
        out.close()
        err.close()
        return self


def _give_to_display_user(path: Path) -> None:
    shutil.chown(path, DISPLAY_USER, DISPLAY_GROUP)


@pytest.fixture
def shared_dirs():
    """A working directory of root's that others may read, a home for the display's user, and a
    scratch folder on the same file system where the till prepares its files. pytest's own
    temporary folders are root's alone, so these lie beside them."""
    top = Path(tempfile.mkdtemp(prefix="cd-read-only-"))
    try:
        top.chmod(0o755)
        work = top / "wd"
        home = top / "home"
        scratch = top / "scratch"
        for d in (work, home, scratch):
            d.mkdir()
        work.chmod(0o755)
        (home / "runtime").mkdir(mode=0o700)
        for d in (home, home / "runtime"):
            _give_to_display_user(d)
        yield work, home, scratch
    finally:
        shutil.rmtree(top, ignore_errors=True)


def _till_drops(work: Path, scratch: Path, name: str, data: bytes) -> None:
    """The till's file, complete, owned by the display's user, renamed into place by root."""
    part = scratch / name
    part.write_bytes(data)
    _give_to_display_user(part)
    os.replace(part, work / name)


def _cpu_seconds(pid: int) -> float:
    """User and system time the process has used so far, all its threads together."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def _red_pixels(session) -> int:
    return count_colour(session.grab(ITEMS_LABEL), RED, TEXT_TOLERANCE)


def _assert_journal(stderr: Path, receipts: list[bytes], polls: float) -> None:
    """Each poll took each file up again, shown and not deleted for lack of rights; a product
    file counts as shown only the first time."""
    def crc(data: bytes) -> int:
        return zlib.crc32(data)

    taken = journal_lines.drop_file_lines(stderr, "vivod.txt")
    assert taken and all(re.fullmatch(r"not deleted: permission denied", t.after or "", re.I)
                         for t in taken), taken
    assert [(t.outcome, t.crc) for t in taken[:1]] == [("shown receipt, 2 lines",
                                                        crc(receipts[0]))]
    second = [t for t in taken if t.crc == crc(receipts[1])]
    assert {t.outcome for t in second} == {"shown receipt, 4 lines"}, second
    assert polls - 3 <= len(second) <= polls + 2, f"{len(second)} lines in {polls:.1f} s"

    products = journal_lines.drop_file_lines(stderr, "tovar.txt")
    assert products and all(re.fullmatch(r"not deleted: permission denied", t.after or "", re.I)
                            for t in products), products
    for name in (b"product1.png", b"product2.png"):
        outcomes = [t.outcome for t in products if t.crc == crc(name)]
        assert outcomes[:1] == ["shown product picture, 1 line"], outcomes
        assert len(outcomes) >= 2 and set(outcomes[1:]) == {"shown before, unchanged"}, outcomes


def test_drop_files_that_cannot_be_deleted(x, shared_dirs, artifacts):
    work, home, scratch = shared_dirs
    session = x.one_screen(*SCREEN)
    make_workdir(work, Settings(interval_file=INTERVAL, color_text=10, size_text=SIZE_TEXT,
                                showAds=1, video=0), ads=1, products=2)
    for path in work.rglob("*"):
        if path.is_file():
            _give_to_display_user(path)
    program = ProgramAsUser(program_path(), session, work, artifacts, home=home)
    try:
        program.start(["--journal"])  # a line for each drop file looked at
        program.wait_geometry(program.main_window(), WINDOW)
        session.wait_for_colours("the idle screen: bg.jpg", quadrant_probes(0, 0, WIDTH, HEIGHT))

        # A receipt: shown, and left where it is.
        receipts = [drop_text(["Tea   1.50", "TOTAL 1.50"]),
                    drop_text(["Tea   1.50", "Cake  2.20", "Milk  0.90", "TOTAL 4.60"])]
        _till_drops(work, scratch, "vivod.txt", receipts[0])
        session.wait_for_colours("the receipt screen: bg2.jpg", [(*BACKGROUND_SPOT, BG2)],
                                 timeout=3)
        wait_for("the item line", lambda: (_red_pixels(session) > 100, _red_pixels(session)),
                 timeout=2)
        one_item = _red_pixels(session)
        # A few polls later: still there, and nothing said about it on the screen.
        program.stay_alive(2.5)
        assert (work / "vivod.txt").exists()
        assert session.visible_windows_named("^Error$", pid=program.pid) == []
        session.screenshot("receipt-kept")

        # A newer receipt in its place is shown at the next poll.
        _till_drops(work, scratch, "vivod.txt", receipts[1])
        second_receipt_at = time.monotonic()
        wait_for("three item lines", lambda: (_red_pixels(session) > 2 * one_item,
                                              _red_pixels(session)), timeout=2.5)

        # A product picture that stays: shown once, for one interval, then the slideshow goes
        # on; a different one in its place is shown.
        _till_drops(work, scratch, "tovar.txt", b"product1.png")
        changes = session.watch_colour(*SIDE, NAMED,
                                       lambda c: [n for _, n in c][-2:] == ["product1", "ad"],
                                       timeout=2 * INTERVAL + 2.5)
        shown_at = next(t for t, n in changes if n == "product1")
        held = changes[-1][0] - shown_at
        # One interval, or two when the slideshow's tick that starts a new round (and shows
        # nothing) comes first; shown again at every poll, it would stay for good.
        assert INTERVAL - 0.3 <= held <= 2 * INTERVAL + 0.5, f"the product stayed {held:.2f} s"
        session.watch_colour(*SIDE, NAMED, lambda c: time.monotonic() - c[0][0] > INTERVAL + 1
                             and all(n == "ad" for _, n in c), timeout=INTERVAL + 2)
        assert (work / "tovar.txt").exists()
        _till_drops(work, scratch, "tovar.txt", b"product2.png")
        session.wait_for_colours("the second product", [(*SIDE, PRODUCTS["product2"])],
                                 timeout=2.5)
        session.screenshot("second-product")

        # At rest while both files stay, each taken up at every poll: mostly asleep.
        used = _cpu_seconds(program.pid)
        began = time.monotonic()
        program.stay_alive(CPU_SECONDS)
        share = (_cpu_seconds(program.pid) - used) / (time.monotonic() - began)
        (artifacts / "cpu-at-rest.txt").write_text(f"{share:.3f} of a core over "
                                                    f"{CPU_SECONDS} s\n")
        assert share < CPU_SHARE_LIMIT, f"the display used {share:.0%} of a core at rest"
        assert session.visible_windows_named("^Error$", pid=program.pid) == []
        program.stay_alive(0.5)
        polls = time.monotonic() - second_receipt_at  # about one a second
        _assert_journal(program.logs / "program.stderr", receipts, polls)

        # Nothing was claimed and left behind under another name.
        assert sorted(p.name for p in work.iterdir()) == [
            "Settings.ini", "bg.jpg", "bg2.jpg", "img", "img2", "tovar.txt", "vivod.txt"]
    except BaseException:
        session.screenshot("at-failure")
        raise
    finally:
        program.stop()
        shutil.copytree(work, artifacts / "workdir", dirs_exist_ok=True)
