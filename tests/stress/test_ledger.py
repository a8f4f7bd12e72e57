"""The stress run's own judge: journal lines as the display writes them, read back, and the
writer's record checked against them. Hand-written lines, so that a checker that counts wrongly
cannot pass a display that loses or tears files."""

import pytest

from journal import Look, parse, parse_exchange
from ledger import REPLACED_CLAIMED, REPLACED_PRESENT, check, written

PREFIX = "2026-12-16 21:03:05.123 "


@pytest.mark.parametrize("text, look", [
    ("display.exchange: vivod.txt: shown receipt, 3 lines; 57 bytes, crc32 1a2b3c4d, "
     "file 2049:131:7; deleted",
     Look("vivod.txt", "shown receipt, 3 lines", 57, 0x1A2B3C4D, "2049:131:7", "deleted")),
    ("display.exchange: tovar.txt: shown product picture, 2 lines; 20 bytes, crc32 00000001, "
     "file 1:2:0; not deleted: replaced since the read, left for the next poll",
     Look("tovar.txt", "shown product picture, 2 lines", 20, 1, "1:2:0",
          "not deleted: replaced since the read, left for the next poll")),
    ("display.exchange: vivod.txt: held by a writer, left for the next poll",
     Look("vivod.txt", "held by a writer, left for the next poll")),
    ("display.exchange: vivod.txt: unreadable: Permission denied",
     Look("vivod.txt", "unreadable: Permission denied")),
    ("display.exchange: vivod.txt: empty; 0 bytes, crc32 00000000, file 2049:9:1; deleted",
     Look("vivod.txt", "empty", 0, 0, "2049:9:1", "deleted")),
    ("display.exchange: vivod.txt: shown bare marker; 4 bytes, crc32 ffffffff, file 3:4:5",
     Look("vivod.txt", "shown bare marker", 4, 0xFFFFFFFF, "3:4:5", None)),
    # An error text inside the outcome may hold "; " itself.
    ("display.exchange: tovar.txt: not shown: Cannot open file x.png; no such file; "
     "9 bytes, crc32 0000abcd, file 8:9:0; deleted",
     Look("tovar.txt", "not shown: Cannot open file x.png; no such file", 9, 0xABCD, "8:9:0",
          "deleted")),
    ("display.exchange: vivod.txt: held by a writer, left for the next poll; really",
     Look("vivod.txt", "held by a writer, left for the next poll; really")),
])
def test_a_journal_line_reads_back_as_written(text, look):
    assert parse_exchange(text) == look


@pytest.mark.parametrize("text", [
    "display.exchange: vivod.txt: shown receipt, 3 lines; 57 bytes, crc32 1A2B3C4D, file 1:2:3",
    "display.exchange: vivod.txt: shown receipt, 3 lines; 57 bytes; deleted",
    "display.exchange: vivod.txt: ",
    "display.exchange: vivod.txt: ; 57 bytes, crc32 1a2b3c4d, file 1:2:3; deleted",
])
def test_a_line_off_the_format_is_kept_aside_not_guessed(text):
    j = parse([PREFIX + text])
    assert (j.looks, j.unparsed) == ([], [PREFIX + text])


def test_reports_and_exchange_lines_are_told_apart_and_others_ignored():
    j = parse([PREFIX + "display.reports: Cannot open file img2/x.png",
               PREFIX + "display.startup: code page UTF-8",
               PREFIX + "display.exchange: tovar.txt: not a file"])
    assert j.reports == ["Cannot open file img2/x.png"]
    assert j.looks == [Look("tovar.txt", "not a file")]


RECEIPT_A = b"\xef\xbb\xbf#1 Milk\r\nTOTAL 1.20"  # crc32 written out below, not computed
RECEIPT_B = b"#2 Bread\r\nTOTAL 0.90"


def shown(file, size, crc, outcome="shown receipt, 1 lines", after="deleted"):
    return (f"{PREFIX}display.exchange: {file}: {outcome}; {size} bytes, crc32 {crc}, "
            f"file 1:1:1; {after}")


def test_the_crc32_in_the_lines_is_that_of_the_bytes():
    # The writer's record and the display's lines must agree on the checksum itself.
    assert (written(1, "vivod.txt", RECEIPT_A, "whole").data_crc,
            written(2, "vivod.txt", RECEIPT_B, "whole").data_crc) == (0xB976FB8D, 0x7413C814)


@pytest.mark.parametrize("lines, fate_of_b, want", [
    # Both shown whole.
    ([shown("vivod.txt", 22, "b976fb8d"), shown("vivod.txt", 20, "7413c814")], None,
     dict(shown=2, replaced=0, claimed=0, left=0, lost=[], partial=0, stray=0)),
    # b replaced by the writer before the display took it.
    ([shown("vivod.txt", 22, "b976fb8d")], REPLACED_PRESENT,
     dict(shown=1, replaced=1, claimed=0, left=0, lost=[], partial=0, stray=0)),
    ([shown("vivod.txt", 22, "b976fb8d")], REPLACED_CLAIMED,
     dict(shown=1, replaced=0, claimed=1, left=0, lost=[], partial=0, stray=0)),
    ([shown("vivod.txt", 22, "b976fb8d")], "left",
     dict(shown=1, replaced=0, claimed=0, left=1, lost=[], partial=0, stray=0)),
    # b neither shown nor replaced: deleted unseen.
    ([shown("vivod.txt", 22, "b976fb8d")], None,
     dict(shown=1, replaced=0, claimed=0, left=0, lost=[2], partial=0, stray=0)),
    # b's first 10 bytes shown: a partial content, and b itself lost.
    ([shown("vivod.txt", 22, "b976fb8d"), shown("vivod.txt", 10, "12345678")], None,
     dict(shown=1, replaced=0, claimed=0, left=0, lost=[2], partial=1, stray=0)),
    # The right crc32 under the other file's name is not b.
    ([shown("vivod.txt", 22, "b976fb8d"),
      shown("tovar.txt", 20, "7413c814", "shown product picture, 2 lines")], None,
     dict(shown=1, replaced=0, claimed=0, left=0, lost=[2], partial=1, stray=0)),
    # An empty read that was deleted is no content of ours, and not shown: b, replaced, is fine.
    ([shown("vivod.txt", 22, "b976fb8d"), shown("vivod.txt", 0, "00000000", "empty")],
     REPLACED_PRESENT,
     dict(shown=1, replaced=1, claimed=0, left=0, lost=[], partial=0, stray=1)),
    # Shown and then left because it was being written again: still shown.
    ([shown("vivod.txt", 22, "b976fb8d"),
      shown("vivod.txt", 20, "7413c814",
            after="not deleted: being written since the read, left for the next poll")],
     REPLACED_PRESENT,
     dict(shown=2, replaced=0, claimed=0, left=0, lost=[], partial=0, stray=0)),
])
def test_the_record_checked_against_the_journal(lines, fate_of_b, want):
    a = written(1, "vivod.txt", RECEIPT_A, "whole")
    b = written(2, "vivod.txt", RECEIPT_B, "pieces")
    if fate_of_b == "left":
        b.left = True
    else:
        b.replaced = fate_of_b
    v = check([a, b], parse(lines))
    assert dict(shown=v.shown, replaced=v.replaced, claimed=v.replaced_claimed, left=v.left,
                lost=[w.serial for w in v.lost], partial=len(v.partial),
                stray=len(v.stray_reads)) == want
    assert v.ok == (not want["lost"] and not want["partial"])


def test_two_contents_alike_cannot_be_told_apart():
    with pytest.raises(ValueError):
        check([written(1, "vivod.txt", RECEIPT_A, "whole"),
               written(2, "vivod.txt", RECEIPT_A, "rename")], parse([]))
