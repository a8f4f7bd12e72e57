"""Reads the display's journal of the exchange: one line per drop file it looked at.

A line, after Qt's prefix (date, time, category):

    display.exchange: vivod.txt: shown receipt, 3 lines; 57 bytes, crc32 1a2b3c4d, file 2049:131:7; deleted

that is `<file>: <outcome>[; <size> bytes, crc32 <hex>, file <identity>][; <after>]`. Error reports
come as `display.reports: <text>`. Only these two categories matter here; other lines are kept
as they are, so a caller can show what it did not understand.
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from typing import Iterable, Optional

_EXCHANGE = re.compile(r"display\.exchange: (?P<file>[^:]+): (?P<rest>.*)$")
_REPORT = re.compile(r"display\.reports: (?P<text>.*)$")
# The read part, wherever it stands: an outcome may quote an error text holding "; " itself.
_READ = re.compile(r"; (?P<size>\d+) bytes, crc32 (?P<crc>[0-9a-f]{8}), file (?P<identity>[^;\s]+)"
                   r"(?:; (?P<after>.+))?$")


@dataclass(frozen=True)
class Look:
    """What the display did with one drop file at one poll."""

    file: str
    outcome: str
    size: Optional[int] = None  # the read's size and crc32; None when nothing was read
    crc: Optional[int] = None
    identity: Optional[str] = None
    after: Optional[str] = None  # "deleted", "not deleted: ...", or None when nothing was read

    @property
    def shown(self) -> bool:
        """Put on the screen at this poll (a kept product picture shown before is not again)."""
        return self.outcome.startswith("shown ") and self.outcome != "shown before, unchanged"

    @property
    def deleted(self) -> bool:
        return self.after == "deleted"


@dataclass
class Journal:
    looks: list[Look]
    reports: list[str]
    unparsed: list[str]  # exchange lines that do not follow the format


def parse_exchange(text: str) -> Optional[Look]:
    """The Look of one exchange line's text (after the category), or None if it is malformed."""
    m = _EXCHANGE.match(text)
    if not m:
        return None
    rest = m.group("rest")
    read = _READ.search(rest)
    outcome = rest[:read.start()] if read else rest
    if not outcome:
        return None
    if read is None:
        # Whatever was shown was read: a shown line without its read part is off the format.
        return None if outcome.startswith("shown ") else Look(m.group("file"), outcome)
    return Look(m.group("file"), outcome, int(read.group("size")), int(read.group("crc"), 16),
                read.group("identity"), read.group("after"))


def parse(lines: Iterable[str]) -> Journal:
    journal = Journal([], [], [])
    for line in lines:
        line = line.rstrip("\r\n")
        at = line.find("display.exchange: ")
        if at >= 0:
            look = parse_exchange(line[at:])
            if look is None:
                journal.unparsed.append(line)
            else:
                journal.looks.append(look)
            continue
        report = _REPORT.search(line)
        if report:
            journal.reports.append(report.group("text"))
    return journal
