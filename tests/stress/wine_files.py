"""File operations of a Windows writer under Wine, for DropWriter: each is done by
stress-drop-writer.exe (wine_drop_writer.cpp), because Wine keeps its sharing rules only between
its own processes; a Linux writer's open file would be invisible to the display's .exe.

The inodes the record needs are read here, natively: Wine's drive Z: is the same file system.
"""

from __future__ import annotations

import os
import subprocess
import threading
from pathlib import Path
from typing import Optional


def windows_path(path: Path) -> str:
    return "Z:" + str(path.absolute()).replace("/", "\\")


class WineFiles:
    def __init__(self, command: list[str], env: dict):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     env=env, text=True, encoding="utf-8", bufsize=1)
        self.lock = threading.Lock()

    def _ask(self, line: str) -> str:
        with self.lock:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            answer = self.proc.stdout.readline().strip()
        if not answer:
            raise RuntimeError(f"the Windows writer ended (rc {self.proc.poll()}) at: {line}")
        if answer.startswith("error"):
            raise OSError(f"the Windows writer failed with {answer} at: {line[:200]}")
        return answer

    def _handle(self, answer: str, refused: str) -> Optional[int]:
        if answer == refused:
            return None
        return int(answer.split()[1])

    def open_existing(self, path: Path, truncate: bool) -> Optional[int]:
        return self._handle(self._ask(f"open-existing {int(truncate)} {windows_path(path)}"),
                            "absent")

    def create_new(self, path: Path) -> Optional[int]:
        return self._handle(self._ask(f"create-new {windows_path(path)}"), "exists")

    def write(self, handle: int, data: bytes) -> None:
        self._ask(f"write {handle} {data.hex()}")

    def truncate(self, handle: int, size: int) -> None:
        self._ask(f"truncate {handle} {size}")

    def close(self, handle: int) -> None:
        self._ask(f"close {handle}")

    def inode_of(self, handle: int, path: Path) -> int:
        # Held open for writing, the file cannot be deleted or renamed by the display meanwhile.
        return os.lstat(path).st_ino

    def write_file(self, path: Path, data: bytes) -> None:
        self._ask(f"write-file {data.hex()} {windows_path(path)}")

    def replace_existing(self, tmp: Path, path: Path) -> Optional[int]:
        try:
            replaced = os.lstat(path).st_ino
        except FileNotFoundError:
            return None
        answer = self._ask(f"replace-existing {windows_path(tmp)}\t{windows_path(path)}")
        return None if answer == "absent" else replaced

    def rename_new(self, tmp: Path, path: Path) -> bool:
        return self._ask(f"rename-new {windows_path(tmp)}\t{windows_path(path)}") == "ok"

    def close_agent(self) -> None:
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
