#!/usr/bin/python3
"""Plays a point-of-sale program at its worst against the real display, with its journal on, and
checks from the journal and the writers' own record that the display kept its promises:

- no partial content shown: every shown crc32 is that of a content written whole;
- no file deleted unseen: every content was shown, or replaced by the writer while it was still
  there (the writer knows which), or was still there at the end;
- the program is alive at the end and its memory (PSS) is near where it started.

Two writers run at once, one for vivod.txt (receipts and summaries) and one for tovar.txt (product
pictures), each content distinct. Exit code 0 when all holds, 1 when not, 2 on wrong usage.

    tests/stress/stress.py [--program PATH | --wine BUILD] [--files N] [--gap-skew K] [--seed S]
                           [--out DIR]

--files: contents in all (default 300), shared by the two writers. --gap-skew: gaps and holds
run from 0 to 1.5 s; a larger K makes them shorter on the whole (default 1: even). --wine: the
Windows .exe of that build tree (build/windows) under Wine, written to by a Windows writer.
--out keeps the display's journal there.
"""

from __future__ import annotations

import argparse
import itertools
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left in the source tree
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[0] / "e2e"))

import harness  # noqa: E402
import journal  # noqa: E402
from ledger import check  # noqa: E402
from workdir import DESKTOP, Settings, quadrants, solid  # noqa: E402
from wine_files import WineFiles  # noqa: E402
from writer import DropWriter, LocalFiles, Skewed  # noqa: E402

REPO = HERE.parents[1]
SCREEN = (800, 600)
LONGEST = 1.5  # seconds: the longest gap between contents and the longest hold while writing
# Memory may settle a little higher than at start (font and picture caches filling up); more
# than this after a few hundred files is growth.
PSS_GROWTH_LIMIT_MIB = 16
PRODUCTS = [f"p{i}.png" for i in range(1, 7)]
WORDS = ["Milk", "Bread", "Молоко", "Хлеб ржаной", "Apples 1 kg", "Сыр", "Tea", "Coffee",
         "Шоколад", "Water 1.5 l", "Butter", "Яйца С1", "Pasta", "Рис"]
ENCODINGS = ["utf-8-sig", "utf-8", "utf-16", "cp1251"]  # "utf-16" puts its byte-order mark


def receipt(rng: random.Random, serial: int) -> bytes:
    """A receipt or a summary; the serial in its first item line makes it unlike every other."""
    count = 1 + int(80 * rng.random() ** 3)
    items = [f"#{serial} " + " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
             + f" {rng.randint(1, 9)} x {rng.randint(10, 99999) / 100:.2f}"]
    items += [f"{rng.choice(WORDS)} {rng.randint(10, 99999) / 100:.2f}" for _ in range(count - 1)]
    total = f"ИТОГО {rng.randint(100, 999999) / 100:.2f}"
    lines = (["@"] if rng.random() < 0.2 else []) + items + [total]
    return "\r\n".join(lines).encode(rng.choice(ENCODINGS))


def product(rng: random.Random, serial: int) -> bytes:
    """A product picture's name; the second line, which the display ignores, makes it distinct."""
    return f"{rng.choice(PRODUCTS)}\r\nscanned #{serial} {rng.choice(WORDS)}".encode("utf-8")


def make_shop(work: Path) -> None:
    work.mkdir(parents=True, exist_ok=True)
    Settings(interval_file=2, size_text=16, size_itogo=28, showAds=1, video=0).write(work)
    quadrants(work / "bg.jpg")
    solid(work / "bg2.jpg", (200, 60, 40))
    solid(work / "img" / "ad1.jpg", (240, 240, 240))
    solid(work / "img" / "ad2.jpg", (10, 10, 10))
    for i, name in enumerate(PRODUCTS):
        solid(work / "img2" / name, (40 * i, 255 - 40 * i, 120), size=(160 + 40 * i, 120))


def pss_mib(pid: int) -> float:
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1]) / 1024
    raise RuntimeError("no Pss in smaps_rollup")


class WineSide:
    """The Windows .exe's surroundings in the build tree: its wrapper, Wine prefix and the
    writer's hands, stress-drop-writer.exe."""

    def __init__(self, build: Path):
        self.program = build / "e2e" / "customer-display"
        self.prefix = build / "wine-prefix-e2e"
        self.agent = build / "tests" / "stress" / "stress-drop-writer.exe"

    def files(self, env: dict) -> WineFiles:
        # A console program that joins the display's Wine server and needs no X display.
        agent_env = {k: v for k, v in env.items() if k != "DISPLAY"}
        agent_env["CD_WINE_JOIN"] = "1"
        return WineFiles([str(REPO / "scripts" / "wine-program"), str(self.prefix),
                          str(self.agent)], agent_env)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", type=Path)
    parser.add_argument("--wine", type=Path, metavar="BUILD")
    parser.add_argument("--files", type=int, default=300)
    parser.add_argument("--gap-skew", type=float, default=1.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", type=Path, help="keeps the journal and the record here")
    args = parser.parse_args()
    wine = WineSide(args.wine.absolute()) if args.wine else None
    program = args.program or (wine.program if wine else REPO / "build/release/customer-display")
    for needed in [program] + ([wine.agent] if wine else []):
        if not needed.exists():
            print(f"not built: {needed}", file=sys.stderr)
            return 2
    slow = 3 if wine else 1  # Wine starts programs and opens files more slowly

    scratch = Path(tempfile.mkdtemp(prefix="stress-"))
    out = args.out or scratch
    out.mkdir(parents=True, exist_ok=True)
    work = scratch / "work"
    make_shop(work)
    session = harness.start_xvfb(*SCREEN, scratch)
    proc = None
    agents = []
    try:
        session.set_desktop_colour(DESKTOP)
        env = {k: v for k, v in session.env.items() if k != "QT_MESSAGE_PATTERN"}
        with open(out / "journal.txt", "wb") as err:
            proc = harness.spawn([str(program.absolute()), "--journal"], cwd=work, env=env,
                                 stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
        harness.wait_for("the display's window", lambda: (
            proc.poll() is None and bool(session.visible_windows_of(proc.pid)), proc.poll()),
            timeout=30 * slow)
        time.sleep(2 * slow)  # the first paint and the first polls
        pid = proc.pid  # under Wine too: its wrapper execs the .exe's process
        pss_start = pss_mib(pid)
        agents = [wine.files(env) for _ in range(2)] if wine else [LocalFiles(), LocalFiles()]

        started = time.monotonic()
        serial_counter = itertools.count(1)
        serial_lock = threading.Lock()

        def next_serial() -> int:
            with serial_lock:
                return next(serial_counter)

        gap_rng, hold_rng = random.Random(args.seed), random.Random(args.seed + 1)
        writers = []
        for index, (name, maker) in enumerate((("vivod.txt", receipt), ("tovar.txt", product))):
            rng = random.Random(args.seed * 10 + index)
            writers.append(DropWriter(
                work, name, agents[index], lambda serial, r=rng, m=maker: m(r, serial), rng,
                Skewed(random.Random(gap_rng.random()), LONGEST, args.gap_skew),
                Skewed(random.Random(hold_rng.random()), LONGEST, args.gap_skew),
                started, next_serial))
        counts = [args.files - args.files // 2, args.files // 2]
        threads = [threading.Thread(target=w.run, args=(n,)) for w, n in zip(writers, counts)]
        for t in threads:
            t.start()
        for t in threads:
            while t.is_alive():
                t.join(1)
                if proc.poll() is not None:
                    for w in writers:
                        w.stop.set()
        for w in writers:
            w.settle(5 * slow)
        wrote_for = time.monotonic() - started
        alive = proc.poll() is None
        pss_end = pss_mib(pid) if alive else float("nan")
    finally:
        for agent in agents:
            if isinstance(agent, WineFiles):
                agent.close_agent()
        harness.stop(proc)
        session.close()

    record = [w for writer in writers for w in writer.record]
    if args.out is not None:
        with open(out / "record.csv", "w") as f:
            f.write("serial,file,mode,size,crc32,finished_s,inode,replaced,left\n")
            for w in sorted(record, key=lambda w: w.serial):
                f.write(f"{w.serial},{w.file},{w.mode},{w.size},{w.data_crc:08x},"
                        f"{w.finished:.3f},{w.inode},{w.replaced or ''},{int(w.left)}\n")
    seen = journal.parse((out / "journal.txt").read_text(errors="replace").splitlines())
    verdict = check(record, seen)
    modes = {m: sum(1 for w in record if w.mode == m) for m in ("whole", "pieces", "rename",
                                                                  "rewrite")}
    print(f"{len(record)} contents in {wrote_for:.0f} s ({', '.join(f'{k} {v}' for k, v in modes.items())})")
    print(verdict.summary())
    print(f"journal: {len(seen.looks)} exchange lines, {len(seen.reports)} error reports, "
          f"{len(seen.unparsed)} lines not understood")
    failures = []
    for w in verdict.lost[:10]:
        failures.append(f"lost: {w.file} #{w.serial} ({w.mode}, {w.size} bytes, crc32 "
                        f"{w.data_crc:08x}, written at {w.finished:.2f} s)")
    for look in verdict.partial[:10]:
        failures.append(f"partial content shown: {look}")
    for writer in writers:
        if writer.failure is not None:
            failures.append(f"the {writer.name} writer failed: {writer.failure!r}")
        failures += writer.surprises[:5]
    for text in seen.reports[:10]:
        failures.append(f"error report: {text}")
    for line in seen.unparsed[:5]:
        failures.append(f"journal line not understood: {line}")
    if not seen.looks:
        failures.append("the journal is empty: is --journal on?")
    if alive:
        print(f"PSS {pss_start:.1f} MiB at start, {pss_end:.1f} MiB at the end")
        if pss_end - pss_start > PSS_GROWTH_LIMIT_MIB:
            failures.append(f"memory grew by {pss_end - pss_start:.1f} MiB")
    else:
        failures.append(f"the display ended with exit code {proc.returncode}")
    for f in failures:
        print("FAIL " + f)
    shutil.rmtree(scratch, ignore_errors=True)
    if args.out is not None:
        print(f"journal kept in {out / 'journal.txt'}")
    print("PASS" if not failures and verdict.ok else "FAIL")
    return 0 if not failures and verdict.ok else 1


if __name__ == "__main__":
    sys.exit(main())
