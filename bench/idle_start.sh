#!/usr/bin/env bash
# Idle start-up cost of the display beside a plain picture viewer showing the same picture:
# time to the first painted frame, proportional memory (PSS) and CPU while idle, with Video=0
# at 1920x1080 under Xvfb and openbox. Each program gets a fresh X session.
#
#   bench/idle_start.sh [--program PATH] [--cpu-seconds N] [--size WxH] [--window WxH]
#
# --size is the screen; --window writes TextWidth/TextHeight (default 0x0: the screen's size).
#
# Needs: xvfb openbox x11-utils xdotool feh python3-pil python3-xlib (Debian packages).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${here}/build/release/customer-display"
cpu_seconds=30
size=1920x1080
window=0x0

while [[ $# -gt 0 ]]; do
    case "$1" in
        --program) program="$2"; shift 2 ;;
        --cpu-seconds) cpu_seconds="$2"; shift 2 ;;
        --size) size="$2"; shift 2 ;;
        --window) window="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
        *) echo "unknown argument: $1" >&2; exit 64 ;;
    esac
done

for tool in Xvfb openbox feh xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[[ -x "$program" ]] || { echo "not built: $program" >&2; exit 1; }
program="$(realpath "$program")"  # it runs in another directory

PYTHONPATH="${here}/tests/e2e" PYTHONDONTWRITEBYTECODE=1 \
    exec /usr/bin/python3 - "$program" "$cpu_seconds" "$size" "$window" <<'PYTHON'
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image, ImageDraw

import harness
from workdir import DESKTOP, Settings

program, cpu_seconds, size, window = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
width, height = (int(v) for v in size.split("x"))
text_width, text_height = (int(v) for v in window.split("x"))
PROBE = (20, 120, 200)
CLK_TCK = os.sysconf("SC_CLK_TCK")


def picture(path: Path) -> None:
    """A full-size photo-like JPEG (stripes and noise cost real decoding) with a probe-coloured
    band through the middle, where the first frame is looked for."""
    img = Image.effect_noise((width, height), 60).convert("RGB")
    draw = ImageDraw.Draw(img)
    for x in range(0, width, 40):
        draw.line((x, 0, x + height // 2, height), fill=(200, 180, 90), width=6)
    draw.rectangle((0, height // 2 - 60, width, height // 2 + 60), fill=PROBE)
    img.save(path, "JPEG", quality=90)


def cpu_ticks(pid: int) -> int:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def pss_kib(pid: int) -> int:
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    raise RuntimeError("no Pss in smaps_rollup")


def measure(name: str, args: list[str], directory: Path) -> dict:
    scratch = Path(tempfile.mkdtemp(prefix=f"bench-{name}-"))
    session = harness.start_xvfb(width, height, scratch)
    proc = None
    try:
        session.set_desktop_colour(DESKTOP)
        # Along the middle band: inside the window even if it does not fill the screen.
        probes = [(width // 2 + dx, height // 2) for dx in (-width // 6, 0, width // 6)]
        start = time.monotonic()
        proc = harness.spawn(args, cwd=directory, env=session.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        deadline = start + 30
        while True:
            if all(harness.colour_close(session.pixel(x, y), PROBE, 24) for x, y in probes):
                first_frame = time.monotonic() - start
                break
            if proc.poll() is not None:
                raise RuntimeError(f"{name} ended with {proc.returncode} before painting")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{name} painted nothing within 30 s")
            time.sleep(0.002)
        time.sleep(2)  # let start-up work (first timer ticks, lazy loading) pass
        ticks0, t0 = cpu_ticks(proc.pid), time.monotonic()
        time.sleep(cpu_seconds)
        ticks1, t1 = cpu_ticks(proc.pid), time.monotonic()
        pss = pss_kib(proc.pid)
        alive = proc.poll() is None
        return {"first": first_frame * 1000, "pss": pss / 1024,
                "cpu": (ticks1 - ticks0) / CLK_TCK / (t1 - t0) * 100, "alive": alive}
    finally:
        harness.stop(proc)
        session.close()
        shutil.rmtree(scratch, ignore_errors=True)


work = Path(tempfile.mkdtemp(prefix="bench-idle-"))
try:
    picture(work / "bg.jpg")
    shutil.copy(work / "bg.jpg", work / "bg2.jpg")
    Settings(video=0, showAds=1, interval_file=5, text_width=text_width,
             text_height=text_height).write(work)
    subjects = [("customer-display", [program]),
                ("feh", ["feh", "--fullscreen", "--hide-pointer", "bg.jpg"])]
    results = {name: measure(name, args, work) for name, args in subjects}
finally:
    shutil.rmtree(work, ignore_errors=True)

names = [n for n, _ in subjects]
print(f"idle start on a {width}x{height} screen, TextWidth x TextHeight {window}, Video=0, "
      f"CPU over {cpu_seconds:g} s")
print(f"{'':28}" + "".join(f"{n:>18}" for n in names))
rows = [("first painted frame (ms)", "first", "{:.0f}"), ("PSS (MiB)", "pss", "{:.1f}"),
        ("CPU (% of one core)", "cpu", "{:.2f}")]
for label, key, fmt in rows:
    print(f"{label:28}" + "".join(f"{fmt.format(results[n][key]):>18}" for n in names))
for n in names:
    if not results[n]["alive"]:
        print(f"warning: {n} ended during the measurement", file=sys.stderr)
PYTHON
