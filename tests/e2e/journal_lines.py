"""Reads the program's journal from its standard error: `<date> <time> <category>: <text>` per
line, and the drop-file lines `<file>: <outcome>[; <size> bytes, crc32 <hex>, file <identity>]
[; <after>]` of display.exchange."""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

_LINE = re.compile(r"(?:^|\s)(display\.[a-z]+): (.*)$")
_DROP_FILES = "|".join(re.escape(name) for name in ("vivod.txt", "tovar.txt"))
_DROP_FILE = re.compile(rf"(?P<file>{_DROP_FILES}): (?P<outcome>[^;]+)"
                        r"(?:; (?P<size>\d+) bytes, crc32 (?P<crc>[0-9a-f]{8}), file (?P<id>\S+))?"
                        r"(?:; (?P<after>.+))?")

def lines(stderr: Path, category: str) -> list[str]:
    """The texts of the journal's lines of one category, in order."""
    if not stderr.exists():
        return []
    found = []
    for line in stderr.read_text(errors="replace").splitlines():
        m = _LINE.search(line)
        if m and m.group(1) == category:
            found.append(m.group(2))
    return found


def reports(stderr: Path) -> list[str]:
    """Every error report the program made, as the journal has them."""
    return lines(stderr, "display.reports")


@dataclass(frozen=True)
class DropFileLine:
    file: str
    outcome: str
    size: Optional[int]
    crc: Optional[int]
    identity: Optional[str]
    after: Optional[str]


def drop_file_lines(stderr: Path, file: str) -> list[DropFileLine]:
    """The journal's lines about one drop file, in order."""
    found = []
    for text in lines(stderr, "display.exchange"):
        m = _DROP_FILE.fullmatch(text)
        if m and m.group("file") == file:
            found.append(DropFileLine(
                file, m.group("outcome"), int(m.group("size")) if m.group("size") else None,
                int(m.group("crc"), 16) if m.group("crc") else None, m.group("id"),
                m.group("after")))
    return found
