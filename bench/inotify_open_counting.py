#!/usr/bin/env python3
"""Whether counting inotify's IN_OPEN and IN_CLOSE_* events of a folder can prove a file closed,
as a way to tell a finished drop file without a lease. Run by hand on the machine in question:

    python3 bench/inotify_open_counting.py

It prints, for a few ways of opening the same file, how many opens and closes the folder's watch
reported and how many there were. Where the kernel coalesces identical events that have not been
read yet, a writer's open followed by anyone's open shows as one: the count then hides the writer.
"""

import ctypes
import os
import struct
import tempfile

IN_OPEN, IN_CLOSE_WRITE, IN_CLOSE_NOWRITE = 0x20, 0x08, 0x10
IN_NONBLOCK, IN_CLOEXEC = 0o4000, 0o2000000
libc = ctypes.CDLL("libc.so.6", use_errno=True)


def drain(fd: int) -> list[tuple[int, int, str]]:
    events = []
    while True:
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            return events
        at = 0
        while at < len(data):
            wd, mask, _cookie, size = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + size].rstrip(b"\0").decode()
            events.append((wd, mask, name))
            at += 16 + size


def tally(events, mask) -> int:
    return sum(1 for _, m, _ in events if m & mask)


def measure(title: str, folder: str, extra_mark: bool, steps) -> None:
    fd = libc.inotify_init1(IN_NONBLOCK | IN_CLOEXEC)
    libc.inotify_add_watch(fd, folder.encode(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
    path = os.path.join(folder, "vivod.txt")
    if extra_mark:
        libc.inotify_add_watch(fd, path.encode(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
    opens = steps(path)
    events = [e for e in drain(fd) if e[2] == "vivod.txt"]  # the folder's watch only
    os.close(fd)
    print(f"{title}: {opens} opens and {opens} closes; the folder's watch reported "
          f"{tally(events, IN_OPEN)} IN_OPEN and "
          f"{tally(events, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)} IN_CLOSE_*")


def writer_then_reader(path: str) -> int:
    writer = os.open(path, os.O_WRONLY)
    reader = os.open(path, os.O_RDONLY)
    os.close(writer)
    os.close(reader)
    return 2


def writer_in_a_child_then_our_open(path: str) -> int:
    ready_r, ready_w = os.pipe()
    done_r, done_w = os.pipe()
    child = os.fork()
    if child == 0:
        held = os.open(path, os.O_WRONLY)
        os.write(ready_w, b"x")
        os.read(done_r, 1)
        os.close(held)
        os._exit(0)
    os.read(ready_r, 1)
    ours = os.open(path, os.O_RDONLY)
    os.close(ours)
    os.write(done_w, b"x")
    os.waitpid(child, 0)
    return 2


def main() -> None:
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "vivod.txt"), "wb") as f:
            f.write(b"item\r\n")
        print(f"kernel {os.uname().release}")
        measure("a writer's open, then a reader's, in one process", folder, False,
                writer_then_reader)
        measure("a writer in another process, then our own open", folder, False,
                writer_in_a_child_then_our_open)
        measure("the same with a second mark on the file itself", folder, True,
                writer_in_a_child_then_our_open)


if __name__ == "__main__":
    main()
