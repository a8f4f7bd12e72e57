"""The stress writer's book-keeping on real files: what it records about the content it replaced
must match what stood under the name, for every way it writes. The display is played by hand
between two writes: it leaves the file, takes it, or has it renamed aside to delete it."""

import itertools
import os
import random

import pytest

from ledger import REPLACED_CLAIMED, REPLACED_PRESENT
from writer import MODES, DropWriter, LocalFiles, Skewed


class OneMode(random.Random):
    """Always picks the given way of writing; coin picks the variant of a rewrite in place
    (below 0.5: truncated first; else written over and cut to length at the end)."""

    def __init__(self, mode, coin):
        super().__init__(5)
        self.mode, self.coin = mode, coin

    def choice(self, seq):
        return self.mode if seq is MODES else super().choice(seq)

    def random(self):
        return self.coin


# Every way, and both variants of the rewrite (the second content is the shorter, so a rewrite
# over the first that forgot to cut would leave the first's end behind).
WAYS = [("whole", 0.0), ("pieces", 0.0), ("rename", 0.0), ("rewrite", 0.2), ("rewrite", 0.8)]
assert {m for m, _ in WAYS} == set(MODES)


def make_writer(tmp_path, mode, coin=0.0):
    serials = itertools.count(1)
    contents = {1: b"#1 first content\r\nTOTAL 1.00", 2: b"#2 second\r\nTOTAL 22.00"}
    rng = OneMode(mode, coin)
    none = Skewed(random.Random(1), 0.0, 1.0)
    return DropWriter(tmp_path, "vivod.txt", LocalFiles(), contents.__getitem__, rng, none, none,
                      0.0, lambda: next(serials))


def leave(tmp_path):
    pass


def take(tmp_path):
    os.unlink(tmp_path / "vivod.txt")


def rename_aside(tmp_path):
    os.rename(tmp_path / "vivod.txt", tmp_path / ".vivod.txt.claimed-1-0")


@pytest.mark.parametrize("mode, coin", WAYS)
@pytest.mark.parametrize("display, fate", [
    (leave, REPLACED_PRESENT),
    (take, None),
    (rename_aside, REPLACED_CLAIMED),
])
def test_the_fate_of_the_first_content_is_what_stood_under_the_name(tmp_path, mode, coin,
                                                                      display, fate):
    writer = make_writer(tmp_path, mode, coin)
    writer.run(1)
    assert (tmp_path / "vivod.txt").read_bytes() == b"#1 first content\r\nTOTAL 1.00"
    display(tmp_path)
    writer.run(1)
    first, second = writer.record
    assert (first.replaced, second.replaced) == (fate, None)
    assert (tmp_path / "vivod.txt").read_bytes() == b"#2 second\r\nTOTAL 22.00"
    assert second.inode == os.lstat(tmp_path / "vivod.txt").st_ino
    assert (writer.surprises, writer.failure) == ([], None)
    assert [p.name for p in tmp_path.iterdir() if ".writing-" in p.name] == []


@pytest.mark.parametrize("display, left", [(leave, True), (take, False)])
def test_the_last_content_is_booked_as_left_only_while_it_stands(tmp_path, display, left):
    writer = make_writer(tmp_path, "whole")
    writer.run(1)
    display(tmp_path)
    writer.settle(0.2)
    assert writer.record[0].left is left
