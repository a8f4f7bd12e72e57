"""Wayland sessions for the end-to-end tests: Debian's weston on its headless backend.

A headless weston has one output. Two outputs come from a second weston nested in the first
(its wayland backend with --output-count=2), which is a compositor with two outputs as far as
its clients can tell. Both run with --debug, which weston's screenshooter needs.
"""

from __future__ import annotations

import os
import subprocess
from pathlib import Path
from typing import Optional

from PIL import Image

from harness import TIME_SCALE, spawn, stop, wait_for


class WestonSession:
    """A running weston and the environment its clients get (a Wayland session, as a desktop's
    login sets it: Qt then picks its wayland platform itself)."""

    def __init__(self, workdir: Path, artifacts: Optional[Path]):
        self.workdir = workdir
        self.artifacts = artifacts
        self.procs: list[subprocess.Popen] = []
        self.runtime = workdir / "runtime"
        self.runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
        self.socket = ""
        self._shots = 0
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY",
                             "LC_ALL")}
        base.update(XDG_RUNTIME_DIR=str(self.runtime), XDG_SESSION_TYPE="wayland",
                    LANG="C.UTF-8")
        self._base = base

    @property
    def env(self) -> dict:
        return dict(self._base, WAYLAND_DISPLAY=self.socket)

    def _start(self, name: str, args: list[str], parent: Optional[str]) -> None:
        env = dict(self._base)
        if parent:
            env["WAYLAND_DISPLAY"] = parent
        log = open(self.workdir / f"{name}.log", "wb")
        proc = spawn(["weston", f"--socket={name}", "--idle-time=0", "--no-config", "--debug",
                      "--use-pixman", *args], env=env, stdout=log, stderr=subprocess.STDOUT,
                     stdin=subprocess.DEVNULL)
        log.close()
        self.procs.append(proc)
        socket = self.runtime / name

        def probe():
            if proc.poll() is not None:
                raise RuntimeError(f"weston ended with {proc.returncode}: "
                                   f"{(self.workdir / f'{name}.log').read_text()[-1500:]}")
            return socket.exists(), str(socket)

        wait_for(f"weston's socket {name}", probe, timeout=10)
        self.socket = name

    def close(self) -> None:
        for proc in reversed(self.procs):
            stop(proc)

    def screenshot(self, label: str) -> Image.Image:
        """What the outputs show, side by side (weston's screenshooter); saved into the
        artifacts folder as NN-label.png."""
        shots = self.workdir / f"shot-{self._shots}"
        shots.mkdir()
        subprocess.run(["weston-screenshooter"], cwd=shots, env=self.env, check=True,
                       timeout=20 * TIME_SCALE, stdin=subprocess.DEVNULL,
                       capture_output=True)
        taken = sorted(shots.glob("*.png"))
        if not taken:
            raise RuntimeError("weston-screenshooter saved nothing")
        img = Image.open(taken[-1]).convert("RGB")
        self._shots += 1
        if self.artifacts is not None:
            img.save(self.artifacts / f"{self._shots:02d}-{label}.png")
        return img


def start_weston(width: int, height: int, outputs: int, workdir: Path,
                 artifacts: Optional[Path] = None) -> WestonSession:
    """weston, headless, with `outputs` (1 or 2) outputs of width x height side by side."""
    if outputs not in (1, 2):
        raise ValueError(outputs)
    session = WestonSession(workdir, artifacts)
    try:
        size = [f"--width={width}", f"--height={height}"]
        session._start("wl-headless", ["--backend=headless-backend.so", *size], None)
        if outputs == 2:
            session._start("wl-nested", ["--backend=wayland-backend.so", "--output-count=2",
                                         *size], "wl-headless")
    except BaseException:
        session.close()
        raise
    return session
