"""A point-of-sale program at its worst: writes one drop file again and again, every way a
writer does, and records each content and whether it replaced one the display had not taken.

The ways:
- whole: opened (created, or truncated in place), written in one go and closed;
- pieces: the same, but held open while written in pieces for up to 1.5 s;
- rename: written under a hidden name and renamed over the drop file;
- rewrite: an existing file opened without truncation and rewritten in place, either truncated
  first or written over from the start and cut to length at the end (for a moment the new start
  stands before the old end).

Only this writer creates files under its name; the display only removes them, or renames one
aside to delete it and puts it back when it must not. So at any moment the name holds this
writer's last content or nothing, and the moment a new content takes the name tells exactly
whether the last one was still there.
"""

from __future__ import annotations

import ctypes
import errno
import os
import random
import threading
import time
from pathlib import Path
from typing import Callable, Optional

from ledger import REPLACED_CLAIMED, REPLACED_PRESENT, Written, written

MODES = ("whole", "pieces", "rename", "rewrite")
_RENAME_NOREPLACE = 1
_RENAME_EXCHANGE = 2
_libc = ctypes.CDLL("libc.so.6", use_errno=True)
_AT_FDCWD = -100


def _renameat2(src: Path, dst: Path, flags: int) -> int:
    """0, or the errno of renameat2(2)."""
    if _libc.renameat2(_AT_FDCWD, os.fsencode(src), _AT_FDCWD, os.fsencode(dst), flags) == 0:
        return 0
    return ctypes.get_errno()


class LocalFiles:
    """File operations of a Linux writer (this process)."""

    def open_existing(self, path: Path, truncate: bool) -> Optional[int]:
        """A write handle on the file at path, or None if there is none."""
        try:
            return os.open(path, os.O_WRONLY | (os.O_TRUNC if truncate else 0))
        except FileNotFoundError:
            return None

    def create_new(self, path: Path) -> Optional[int]:
        """A write handle on a new file at path, or None if the name is taken."""
        try:
            return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        except FileExistsError:
            return None

    def write(self, handle: int, data: bytes) -> None:
        while data:
            data = data[os.write(handle, data):]

    def truncate(self, handle: int, size: int) -> None:
        os.ftruncate(handle, size)

    def close(self, handle: int) -> None:
        os.close(handle)

    def write_file(self, path: Path, data: bytes) -> None:
        path.write_bytes(data)

    def inode_of(self, handle: int, path: Path) -> int:
        return os.fstat(handle).st_ino

    def replace_existing(self, tmp: Path, path: Path) -> Optional[int]:
        """Puts tmp in the place of the file at path in one step; returns the inode replaced, or
        None (and leaves tmp) if path is not there."""
        error = _renameat2(tmp, path, _RENAME_EXCHANGE)
        if error == errno.ENOENT:
            return None
        if error:
            raise OSError(error, os.strerror(error), str(path))
        replaced = os.lstat(tmp).st_ino  # swapped: the old file now stands under tmp
        os.unlink(tmp)
        return replaced

    def rename_new(self, tmp: Path, path: Path) -> bool:
        """Renames tmp to path unless path is taken; False if it is."""
        error = _renameat2(tmp, path, _RENAME_NOREPLACE)
        if error == errno.EEXIST:
            return False
        if error:
            raise OSError(error, os.strerror(error), str(path))
        return True


class Skewed:
    """Durations from 0 to `longest` seconds, skewed towards 0 by `skew` (1: even)."""

    def __init__(self, rng: random.Random, longest: float, skew: float):
        self.rng, self.longest, self.skew = rng, longest, skew

    def __call__(self) -> float:
        return self.longest * self.rng.random() ** self.skew


class DropWriter:
    """Writes `count` distinct contents into one drop file of `work`, one after the other."""

    def __init__(self, work: Path, name: str, files, make_content: Callable[[int], bytes],
                 rng: random.Random, gap: Skewed, hold: Skewed, started: float,
                 serials: Callable[[], int]):
        self.work, self.name, self.files = work, name, files
        self.path = work / name
        self.make_content, self.rng = make_content, rng
        self.gap, self.hold, self.started = gap, hold, started
        self.serials = serials
        self.record: list[Written] = []
        self.last: Optional[Written] = None  # the content the name holds, if the display left it
        self.surprises: list[str] = []  # the name held a file this writer did not put there
        self.failure: Optional[BaseException] = None
        self.stop = threading.Event()

    # -- one content ------------------------------------------------------------------------------

    def _claimed_aside(self) -> bool:
        """Whether the last content stands under a name the display renamed it to."""
        if self.last is None:
            return False
        prefix = f".{self.name}.claimed-"
        with os.scandir(self.work) as entries:
            names = [e.path for e in entries if e.name.startswith(prefix)]
        for name in names:  # stat, not the listing's inode: some file systems differ there
            try:
                if os.lstat(name).st_ino == self.last.inode:
                    return True
            except FileNotFoundError:
                pass  # deleted or put back meanwhile
        return False

    def _took_name(self, present_inode: Optional[int], aside_before: bool) -> None:
        """Books the fate of the last content once a new one holds the name: present_inode is the
        file found under the name at that moment (None: the name was free)."""
        if self.last is None:
            if present_inode is not None:
                self.surprises.append(f"{self.name}: a file was there before the first write")
            return
        if present_inode is not None:
            if present_inode != self.last.inode:
                self.surprises.append(f"{self.name}: inode {present_inode} under the name, "
                                      f"{self.last.inode} expected")
            self.last.replaced = REPLACED_PRESENT
        elif aside_before or self._claimed_aside():
            self.last.replaced = REPLACED_CLAIMED

    def _open_for(self, truncate: bool):
        """A write handle on the drop file: the one there, or a new one."""
        while True:
            aside = self._claimed_aside()
            handle = self.files.open_existing(self.path, truncate)
            if handle is not None:
                inode = self.files.inode_of(handle, self.path)
                self._took_name(inode, aside)
                return handle
            handle = self.files.create_new(self.path)
            if handle is not None:
                self._took_name(None, aside)
                return handle
            # The display put the last content back between the two opens: once more.

    def _pieces(self, data: bytes) -> list[bytes]:
        count = self.rng.randint(2, 8)
        cuts = sorted(self.rng.randint(0, len(data)) for _ in range(count - 1))
        bounds = [0, *cuts, len(data)]
        return [data[a:b] for a, b in zip(bounds, bounds[1:])]

    def _write_held(self, handle, data: bytes) -> None:
        pieces = self._pieces(data)
        pause = self.hold() / len(pieces)
        for piece in pieces:
            self.files.write(handle, piece)
            time.sleep(pause)

    def _put(self, mode: str, data: bytes) -> int:
        """Puts data under the name the given way; returns the inode that holds it."""
        if mode == "rename":
            tmp = self.work / f".{self.name}.writing-{os.getpid()}"
            self.files.write_file(tmp, data)
            inode = os.lstat(tmp).st_ino  # a rename keeps it
            while True:
                aside = self._claimed_aside()
                replaced = self.files.replace_existing(tmp, self.path)
                if replaced is not None:
                    self._took_name(replaced, aside)
                    break
                if self.files.rename_new(tmp, self.path):
                    self._took_name(None, aside)
                    break
            return inode
        handle = self._open_for(truncate=mode in ("whole", "pieces"))
        try:
            inode = self.files.inode_of(handle, self.path)
            if mode == "whole":
                self.files.write(handle, data)
            elif mode == "pieces":
                self._write_held(handle, data)
            elif self.rng.random() < 0.5:  # rewrite, truncated first
                self.files.truncate(handle, 0)
                self._write_held(handle, data)
            else:  # rewrite over the old content, cut to length at the end
                self._write_held(handle, data)
                self.files.truncate(handle, len(data))
        finally:
            self.files.close(handle)
        return inode

    # -- the run ----------------------------------------------------------------------------------

    def run(self, count: int) -> None:
        try:
            for _ in range(count):
                if self.stop.is_set():
                    break
                time.sleep(self.gap())
                serial = self.serials()
                data = self.make_content(serial)
                mode = self.rng.choice(MODES)
                inode = self._put(mode, data)
                entry = written(serial, self.name, data, mode, time.monotonic() - self.started)
                entry.inode = inode
                self.record.append(entry)
                self.last = entry
        except BaseException as e:  # reported by the caller; the record so far still counts
            self.failure = e

    def settle(self, seconds: float) -> None:
        """After the run: waits for the display to take the last content; books it as left if it
        is still there."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not os.path.lexists(self.path) and not self._claimed_aside():
                return
            time.sleep(0.05)
        if self.last is not None:
            try:
                self.last.left = os.lstat(self.path).st_ino == self.last.inode
            except FileNotFoundError:
                self.last.left = self._claimed_aside()
