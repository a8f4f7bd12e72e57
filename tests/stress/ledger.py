"""The writer's own record of every content it put into a drop file, and the check of the
display's journal against it.

A content is identified by (file, crc32, size): the writer makes every content distinct, so a
shown crc32 that no content has is a part of one (or a mix of two), never a whole one.
"""

from __future__ import annotations

import zlib
from dataclasses import dataclass, field
from typing import Optional

from journal import Journal

# How a content left the drop file's name without the display taking it.
REPLACED_PRESENT = "present"  # the next content replaced it while it stood under the name
REPLACED_CLAIMED = "claimed"  # the next content took the name while the display had it renamed
# aside for its deletion: it is deleted as the one read, or put back over nobody, else deleted


@dataclass
class Written:
    serial: int
    file: str
    data_crc: int
    size: int
    mode: str
    finished: float  # seconds since the run began, when the content stood whole
    inode: int = 0
    replaced: Optional[str] = None
    left: bool = False  # still under its name when the run ended

    @property
    def key(self) -> tuple[str, int, int]:
        return (self.file, self.data_crc, self.size)


def written(serial: int, file: str, data: bytes, mode: str, finished: float = 0.0) -> Written:
    return Written(serial, file, zlib.crc32(data), len(data), mode, finished)


@dataclass
class Verdict:
    written: int = 0
    shown: int = 0  # distinct contents shown at least once
    replaced: int = 0  # by the writer, while present under the name
    replaced_claimed: int = 0  # by the writer, while the display had it renamed aside
    left: int = 0  # still there at the end
    lost: list[Written] = field(default_factory=list)  # deleted unseen
    partial: list = field(default_factory=list)  # Looks that showed no whole content
    stray_reads: list = field(default_factory=list)  # reads of no whole content, not shown

    @property
    def ok(self) -> bool:
        return not self.lost and not self.partial

    def summary(self) -> str:
        return (f"written {self.written}, shown {self.shown}, replaced by the writer "
                f"{self.replaced + self.replaced_claimed} ({self.replaced_claimed} of them while "
                f"the display had it aside), left at the end {self.left}, lost {len(self.lost)}, "
                f"partial {len(self.partial)} (reads of no whole content, not shown: "
                f"{len(self.stray_reads)})")


def check(record: list[Written], journal: Journal) -> Verdict:
    by_key = {w.key: w for w in record}
    if len(by_key) != len(record):
        raise ValueError("two contents share file, crc32 and size: the record cannot tell them")
    verdict = Verdict(written=len(record))
    shown_keys = set()
    for look in journal.looks:
        if look.crc is None:
            continue
        key = (look.file, look.crc, look.size)
        if key in by_key:
            if look.shown:
                shown_keys.add(key)
        elif look.shown:
            verdict.partial.append(look)
        else:
            verdict.stray_reads.append(look)
    for w in record:
        if w.key in shown_keys:
            verdict.shown += 1
        elif w.replaced == REPLACED_PRESENT:
            verdict.replaced += 1
        elif w.replaced == REPLACED_CLAIMED:
            verdict.replaced_claimed += 1
        elif w.left:
            verdict.left += 1
        else:
            verdict.lost.append(w)
    return verdict
