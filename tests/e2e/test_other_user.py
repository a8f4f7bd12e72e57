"""The display run as another user than the one who put the shop's files in place and writes the
drop files: root owns everything, the display runs as nobody (setpriv), once without and once
with the right to leases (CAP_LEASE)."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

import harness
from harness import TIME_SCALE, Geometry, count_colour, wait_for
from workdir import BG2, Settings, drop, drop_text, make_workdir, quadrant_probes

NOBODY = 65534
SCREEN = (1024, 768)
WINDOW = Geometry(0, 0, *SCREEN)
SETTINGS = Settings(interval_file=3, color_text=10, color_itogo=13, size_text=28, size_itogo=48,
                    showAds=0, video=0)
BLUE = (0, 0, 255)  # the total's colour (13)
TOTAL_AREA = Geometry(0, SCREEN[1] - 110, SCREEN[0], 100)
BACKGROUND_SPOT = (SCREEN[0] - 20, SCREEN[1] // 2)

pytestmark = pytest.mark.skipif(
    harness.UNDER_WINE or os.geteuid() != 0,
    reason="needs root, to put files in place as root and run the Linux display as nobody")


@pytest.fixture
def shop(artifacts):
    """A working directory of root's that nobody may enter and write (it deletes drop files),
    outside pytest's private temporary folder, which nobody may not enter."""
    top = Path(tempfile.mkdtemp(prefix="cd-other-user-"))
    top.chmod(0o755)
    directory = top / "shop"
    make_workdir(directory, SETTINGS, ads=0, products=0)
    directory.chmod(0o777)
    try:
        yield directory
    finally:
        shutil.copytree(directory, artifacts / "workdir", dirs_exist_ok=True)
        shutil.rmtree(top, ignore_errors=True)


def _start_as_nobody(session, shop: Path, artifacts: Path, lease: bool) -> harness.Program:
    """The built program started through setpriv as nobody, with CAP_LEASE when lease."""
    wrapper = shop.parent / ("as-nobody-with-lease" if lease else "as-nobody")
    caps = "--inh-caps +lease --ambient-caps +lease " if lease else ""
    program = Path(os.environ.get("CD_PROGRAM") or _built_program()).absolute()
    wrapper.write_text("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups %s%s \"$@\"\n"
                       % (NOBODY, NOBODY, caps, program))
    wrapper.chmod(0o755)
    runtime = shop.parent / "runtime"
    runtime.mkdir(mode=0o700, exist_ok=True)
    os.chown(runtime, NOBODY, NOBODY)
    session.env["XDG_RUNTIME_DIR"] = str(runtime)
    return harness.Program(wrapper, session, shop, artifacts).start()


def _built_program() -> Path:
    from conftest import program_path
    return program_path()


def _blue_total(session) -> int:
    return count_colour(session.grab(TOTAL_AREA), BLUE, 40)


def _started(x, shop, artifacts, lease):
    session = x.one_screen(*SCREEN)
    program = _start_as_nobody(session, shop, artifacts, lease)
    try:
        program.wait_geometry(program.main_window(), WINDOW)
        session.wait_for_colours("the idle screen: root's bg.jpg", quadrant_probes(0, 0, *SCREEN))
    except BaseException:
        program.stop()
        raise
    return session, program


def test_without_the_lease_right_it_starts_and_says_once_why_drop_files_stay(x, shop, artifacts):
    session, program = _started(x, shop, artifacts, lease=False)
    try:
        session.screenshot("idle-as-nobody")
        assert all(os.stat(shop / name).st_uid == 0 for name in ("bg.jpg", "Settings.ini"))

        drop(shop, "vivod.txt", drop_text(["Milk 1.20", "TOTAL 1.20"]))
        box = program.message_box("Error", timeout=5)
        session.screenshot("report")
        # More polls, but still that one box; the file stays and nothing of it is shown.
        time.sleep(4 * TIME_SCALE)
        assert session.visible_windows_named("^Error$", pid=program.pid) == [box]
        assert (shop / "vivod.txt").exists()
        assert _blue_total(session) == 0
        # The report goes to standard error too.
        wait_for("the report's text on standard error",
                 lambda: ("are left in place" in program.stderr_tail(4000),
                          program.stderr_tail(600)), timeout=2)
        assert program.stderr_tail(100000).count("are left in place") == 1
    finally:
        program.stop()


def test_with_the_lease_right_a_drop_file_is_taken_once_its_writer_closes_it(x, shop, artifacts):
    session, program = _started(x, shop, artifacts, lease=True)
    try:
        with open(shop / "vivod.txt", "wb") as writer:  # root's, still being written
            writer.write("\ufeffMilk 1.20\r\n".encode())
            writer.flush()
            time.sleep(3)  # three polls
            assert (shop / "vivod.txt").exists(), "taken while its writer had it open"
            writer.write(b"TOTAL 1.20")
        program.wait_taken("vivod.txt", timeout=2)
        session.wait_for_colours("the receipt screen: bg2.jpg", [(*BACKGROUND_SPOT, BG2)],
                                 timeout=2)
        wait_for("the total in blue", lambda: (_blue_total(session) > 200, _blue_total(session)),
                 timeout=2)
        session.screenshot("receipt-as-nobody")
        assert session.visible_windows_named("^Error$", pid=program.pid) == []
    finally:
        program.stop()
