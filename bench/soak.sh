#!/usr/bin/env bash
# Memory, descriptors and threads of the display over a long run: the release program under
# Xvfb and openbox with the slideshow at its fastest (Interval 1), the idle video (Video 1, a
# generated 640x360 1.AVI) and a sale every few seconds (receipts of varied length and encoding,
# a product picture, a summary, a bare marker). Every few seconds it samples the program's
# proportional set size (PSS), open descriptors and threads into a CSV; at the end it prints the
# growth per hour after a warm-up (least-squares slope over the samples after it) and whether the
# goal holds: PSS growth under 1 MiB per hour, descriptors and threads constant.
#
#   bench/soak.sh [--minutes N] [--warmup-minutes N] [--sample-seconds N] [--out DIR]
#                 [--program PATH]
#   bench/soak.sh --report DIR [--warmup-minutes N]
#
# --minutes: length of the run (default 30). --warmup-minutes: left out of the slopes (default a
# quarter of the run, at most 10). --sample-seconds: default 5. --out: where samples.csv,
# summary.txt, the program's standard error and a last screenshot go (default a new directory
# under /tmp); the program is copied there first, so a rebuild cannot replace it mid-run.
# --report: the figures again from DIR/samples.csv of a run, also one still going or cut short.
# Exit code 0: the goal holds; 1: it does not, or the program ended; 2: wrong usage.
#
# Needs: xvfb openbox x11-utils ffmpeg python3-pil python3-xlib (Debian packages).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${here}/build/release/customer-display"
minutes=30
warmup=""
sample=5
out=""
mode=run

while [[ $# -gt 0 ]]; do
    case "$1" in
        --minutes) minutes="$2"; shift 2 ;;
        --warmup-minutes) warmup="$2"; shift 2 ;;
        --sample-seconds) sample="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --program) program="$2"; shift 2 ;;
        --report) mode=report; out="$2"; shift 2 ;;
        -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done

if [[ "$mode" == report ]]; then
    [[ -f "$out/samples.csv" ]] || { echo "no samples.csv in $out" >&2; exit 2; }
else
    for tool in Xvfb openbox ffmpeg xprop; do
        command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
    done
    [[ -x "$program" ]] || { echo "not built: $program" >&2; exit 1; }
    [[ -n "$out" ]] || out="$(mktemp -d /tmp/soak-XXXXXX)"
    mkdir -p "$out"
    cp "$program" "$out/customer-display"
fi
out="$(realpath "$out")"
commit="$(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)"
git -C "$here" diff --quiet HEAD 2>/dev/null || commit="${commit} (with uncommitted changes)"
# The last commit that changed what the program is built from.
built_from="$(git -C "$here" log -1 --format=%h -- src cmake CMakeLists.txt CMakePresets.json \
    2>/dev/null || echo unknown)"
commit="${commit}, program sources as at ${built_from}"

PYTHONPATH="${here}/tests/e2e" PYTHONDONTWRITEBYTECODE=1 \
    exec /usr/bin/python3 - "$out" "$minutes" "${warmup}" "$sample" "$commit" \
    "$(realpath "$program")" "$mode" <<'PYTHON'
import csv
import datetime
import os
import random
import shutil
import statistics
import subprocess
import sys
import threading
import time
from pathlib import Path

from PIL import Image, ImageDraw

import harness
from workdir import DESKTOP, Settings, drop, drop_text, make_video, quadrants, solid

out = Path(sys.argv[1])
minutes = float(sys.argv[2])
warmup_minutes = float(sys.argv[3]) if sys.argv[3] else min(10.0, minutes / 4)
sample_seconds = float(sys.argv[4])
commit, source_program, mode = sys.argv[5], sys.argv[6], sys.argv[7]
program = out / "customer-display"
SCREEN = (1024, 768)
GOAL_MIB_PER_HOUR = 1.0
CLK_TCK = os.sysconf("SC_CLK_TCK")
rng = random.Random(12)


def utc() -> str:
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")


def say(text: str) -> None:
    print(text, flush=True)
    if mode == "run":
        with open(out / "summary.txt", "a") as f:
            f.write(text + "\n")


# -- the shop ------------------------------------------------------------------------------------

def photo(path: Path, size: tuple[int, int], colour: tuple[int, int, int]) -> None:
    """A picture with noise and stripes, so that decoding and scaling cost what a photo costs."""
    img = Image.effect_noise(size, 50).convert("RGB")
    draw = ImageDraw.Draw(img)
    for x in range(0, size[0], 30):
        draw.line((x, 0, x + size[1] // 2, size[1]), fill=colour, width=5)
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.suffix == ".png":
        img.save(path)
    else:
        img.save(path, "JPEG", quality=88)


def make_shop(work: Path) -> list[str]:
    work.mkdir(parents=True, exist_ok=True)
    Settings(interval_file=1, color_text=10, color_itogo=13, size_text=22, size_itogo=40,
             showAds=1, video=1).write(work)
    quadrants(work / "bg.jpg", size=(1024, 768))
    solid(work / "bg2.jpg", (200, 60, 40), size=(1024, 768))
    ad_sizes = [(320, 240), (800, 600), (1920, 1080), (640, 480), (1280, 720), (400, 1200)]
    for i, size in enumerate(ad_sizes):
        photo(work / "img" / f"ad{i + 1}.jpg", size, (40 * i, 200, 255 - 40 * i))
    products = []
    product_sizes = [(200, 150), (600, 600), (1600, 1200), (300, 800), (1024, 768), (120, 90),
                     (900, 400), (2000, 1500)]
    for i, size in enumerate(product_sizes):
        name = f"item{i + 1}.{'png' if i % 3 == 0 else 'jpg'}"
        photo(work / "img2" / name, size, (255 - 30 * i, 30 * i, 120))
        products.append(name)
    make_video(work / "1.AVI", seconds=20, size=(640, 360))
    return products


# -- the sale ------------------------------------------------------------------------------------

WORDS = ["Milk", "Bread", "Молоко", "Хлеб ржаной", "Apples 1 kg", "Сыр российский", "Tea",
         "Coffee beans", "Шоколад", "Water 1.5 l", "Butter", "Яйца С1", "Pasta", "Рис", "Salt"]
ENCODINGS = ["utf-8-sig", "utf-16"]  # "utf-16" writes its byte-order mark


def item_line() -> str:
    name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
    return f"{name[:rng.randint(4, 60)]} {rng.randint(1, 9)} x {rng.randint(10, 99999) / 100:.2f}"


class Sales:
    """Drives sales in a thread: each drop is waited for until taken (or 5 s)."""

    def __init__(self, work: Path, products: list[str], proc):
        self.work, self.products, self.proc = work, products, proc
        self.cycles = self.drops = self.not_taken = 0
        self.phase = "idle"
        self.stopping = threading.Event()

    def _put(self, name: str, data: bytes, phase: str) -> None:
        self.phase = phase
        drop(self.work, name, data)
        self.drops += 1
        deadline = time.monotonic() + 5
        while os.path.lexists(self.work / name):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                self.not_taken += 1
                return
            time.sleep(0.05)

    def _pause(self, seconds: float) -> None:
        self.stopping.wait(seconds)

    def run(self) -> None:
        while not self.stopping.is_set() and self.proc.poll() is None:
            items = []
            for _ in range(rng.randint(1, 4)):  # the receipt grows as items are scanned
                items += [item_line() for _ in range(rng.randint(1, 12))]
                total = f"ИТОГО {rng.randint(100, 999999) / 100:.2f}"
                self._put("vivod.txt", drop_text(items + [total], rng.choice(ENCODINGS)),
                          "receipt")
                self._pause(rng.uniform(0.3, 1.2))
                if rng.random() < 0.7:
                    self._put("tovar.txt", drop_text([rng.choice(self.products)]), "product")
                    self._pause(rng.uniform(0.3, 1.2))
            summary = ["@"] + [item_line() for _ in range(rng.randint(0, 6))] + ["PAID"]
            self._put("vivod.txt", drop_text(summary, rng.choice(ENCODINGS)), "summary")
            self._pause(rng.uniform(1.0, 3.0))
            self._put("vivod.txt", drop_text(["@"]), "bare marker")
            self._pause(rng.uniform(1.0, 3.0))
            self.cycles += 1


# -- samples -------------------------------------------------------------------------------------

def rollup_kib(pid: int, key: str) -> int:
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"no {key} in smaps_rollup")


def pss_kib(pid: int) -> int:
    return rollup_kib(pid, "Pss")


def status(pid: int, key: str) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    raise RuntimeError(f"no {key} in /proc/{pid}/status")


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def slope_per_hour(points: list[tuple[float, float]]) -> tuple[float, float]:
    """Least-squares slope of (seconds, value) points and its standard error, in value per
    hour: the samples swing with what is on the screen, so the error says how sure the slope is."""
    n = len(points)
    mx = sum(t for t, _ in points) / n
    my = sum(v for _, v in points) / n
    sxx = sum((t - mx) ** 2 for t, _ in points)
    if sxx <= 0 or n < 3:
        return 0.0, float("inf")
    slope = sum((t - mx) * (v - my) for t, v in points) / sxx
    residual = sum((v - my - slope * (t - mx)) ** 2 for t, v in points)
    return slope * 3600, (residual / (n - 2) / sxx) ** 0.5 * 3600


def median(values: list[float]) -> float:
    return statistics.median(values)


# anon_kib: the program's anonymous memory (heap, thread stacks); unlike PSS it does not move
# when other processes map the same libraries, so a leak shows in it first.
COLUMNS = ["utc", "elapsed_s", "pss_kib", "rss_kib", "fds", "threads", "cpu_s", "xvfb_pss_kib",
           "cycles", "drops", "not_taken", "phase", "anon_kib"]


def main() -> int:
    (out / "summary.txt").write_text("")
    scratch = out / "x"
    scratch.mkdir(exist_ok=True)
    work = out / "work"
    shutil.rmtree(work, ignore_errors=True)
    products = make_shop(work)
    say(f"soak of {source_program} at commit {commit}, started {utc()} UTC")
    say(f"{minutes:g} min, warm-up {warmup_minutes:g} min, a sample every {sample_seconds:g} s, "
        f"screen {SCREEN[0]}x{SCREEN[1]}, Interval 1, Video 1 (640x360 25 fps), output {out}")
    session = harness.start_xvfb(*SCREEN, scratch)
    proc = None
    sales = None
    rows = []
    try:
        session.set_desktop_colour(DESKTOP)
        with open(out / "program.stderr", "wb") as err:
            proc = harness.spawn([str(program)], cwd=work, env=session.env,
                                 stdout=subprocess.DEVNULL, stderr=err, stdin=subprocess.DEVNULL)
        time.sleep(3)  # start-up: the window, the first picture, the video
        sales = Sales(work, products, proc)
        driver = threading.Thread(target=sales.run, daemon=True)
        driver.start()
        start = time.monotonic()
        end = start + minutes * 60
        with open(out / "samples.csv", "w", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(COLUMNS)
            next_sample = start
            while True:
                now = time.monotonic()
                if proc.poll() is not None:
                    break
                if now >= next_sample:
                    row = [utc(), round(now - start, 1), pss_kib(proc.pid),
                           status(proc.pid, "VmRSS"), len(os.listdir(f"/proc/{proc.pid}/fd")),
                           status(proc.pid, "Threads"), round(cpu_seconds(proc.pid), 2),
                           pss_kib(session.server.pid), sales.cycles, sales.drops,
                           sales.not_taken, sales.phase, rollup_kib(proc.pid, "Anonymous")]
                    writer.writerow(row)
                    f.flush()
                    rows.append(row)
                    next_sample += sample_seconds
                if now >= end:
                    break
                time.sleep(min(0.5, max(0.0, min(next_sample, end) - time.monotonic())))
        sales.stopping.set()
        driver.join(10)
        try:
            session.grab().save(out / "last-screen.png")
        except Exception as e:  # the figures matter more than the picture
            say(f"no last screenshot: {e}")
        alive = proc.poll() is None
        rc = proc.returncode
    finally:
        if sales is not None:
            sales.stopping.set()
        harness.stop(proc)
        session.close()
    return report(rows, sales, alive, rc)


def report(rows, sales, alive: bool, rc) -> int:
    say(f"{'ended ' + utc() + ' UTC: ' if mode == 'run' else ''}{len(rows)} samples, {sales.cycles} sales, {sales.drops} files "
        f"dropped, {sales.not_taken} not taken within 5 s")
    if not alive:
        say(f"FAIL: the program ended with exit code {rc} (see program.stderr)")
        return 1
    after = [r for r in rows if r[1] >= warmup_minutes * 60]
    if len(after) < 3:
        say("FAIL: too few samples after the warm-up to measure growth")
        return 1
    first, last = after[0], after[-1]
    tenth = max(1, len(after) // 10)
    head, tail = after[:tenth], after[-tenth:]  # medians of the first and last tenth

    def span(column: int) -> str:
        return (f"{median([r[column] for r in head]) / 1024:8.1f} -> "
                f"{median([r[column] for r in tail]) / 1024:8.1f} MiB")

    pss_slope, pss_error = slope_per_hour([(r[1], r[2] / 1024) for r in after])
    rss_slope, rss_error = slope_per_hour([(r[1], r[3] / 1024) for r in after])
    xvfb_slope, xvfb_error = slope_per_hour([(r[1], r[7] / 1024) for r in after])
    anon = [r for r in after if len(r) > 12]
    anon_slope, anon_error = slope_per_hour([(r[1], r[12] / 1024) for r in anon]) if anon \
        else (float("nan"), float("nan"))
    fds = sorted({r[4] for r in after})
    threads = sorted({r[5] for r in after})
    hours = (last[1] - first[1]) / 3600
    cpu = (last[6] - first[6]) / (last[1] - first[1]) * 100
    say(f"after the warm-up ({len(after)} samples over {hours * 60:.1f} min):")
    say("  (medians of the first and the last tenth; growth: least-squares slope +- its standard "
        "error)")
    say(f"  PSS      {span(2)}, growth {pss_slope:+.3f} +- {pss_error:.3f} MiB/hour "
        f"(goal under {GOAL_MIB_PER_HOUR:g})")
    say(f"  RSS      {span(3)}, growth {rss_slope:+.3f} +- {rss_error:.3f} MiB/hour")
    if anon:
        say(f"  anonymous{span(12)}, growth {anon_slope:+.3f} +- {anon_error:.3f} MiB/hour "
            "(heap and stacks: what a leak grows)")
    say(f"  Xvfb PSS {span(7)}, growth {xvfb_slope:+.3f} +- {xvfb_error:.3f} MiB/hour "
        "(the X server, for comparison)")
    say(f"  descriptors {fds[0]}..{fds[-1]}, threads {threads[0]}..{threads[-1]}; "
        f"CPU {cpu:.1f} % of one core")
    # PSS divides shared pages among every process that maps them, so on a shared machine it
    # moves when others start or end (the X server's moves with it); the program's anonymous
    # memory is its own. Both are judged, and both are printed.
    failures = []
    if pss_slope >= GOAL_MIB_PER_HOUR:
        failures.append(f"PSS grows {pss_slope:.3f} MiB/hour")
    if anon and anon_slope >= GOAL_MIB_PER_HOUR:
        failures.append(f"anonymous memory grows {anon_slope:.3f} MiB/hour")
    if len(fds) > 1:
        failures.append(f"descriptors vary {fds[0]}..{fds[-1]}")
    if len(threads) > 1:
        failures.append(f"threads vary {threads[0]}..{threads[-1]}")
    if sales.not_taken:
        failures.append(f"{sales.not_taken} files not taken within 5 s")
    say("PASS" if not failures else "FAIL: " + "; ".join(failures))
    return 0 if not failures else 1


def report_from_csv() -> int:
    """The figures of samples.csv as written so far; whether the program still runs is not
    known from it."""
    global warmup_minutes
    with open(out / "samples.csv", newline="") as f:
        rows = [[r[0], float(r[1]), int(r[2]), int(r[3]), int(r[4]), int(r[5]), float(r[6]),
                 int(r[7]), int(r[8]), int(r[9]), int(r[10]), r[11]] + [int(v) for v in r[12:]]
                for r in csv.reader(f) if r and r[0] != "utc"]
    if not rows:
        print("no samples yet")
        return 1
    if not sys.argv[3]:
        warmup_minutes = min(10.0, rows[-1][1] / 60 / 4)
    print(f"{out / 'samples.csv'}: samples up to {rows[-1][0]} UTC, warm-up "
          f"{warmup_minutes:g} min")
    last = rows[-1]

    class Sales:
        cycles, drops, not_taken = last[8], last[9], last[10]

    return report(rows, Sales, True, None)


sys.exit(main() if mode == "run" else report_from_csv())
PYTHON
