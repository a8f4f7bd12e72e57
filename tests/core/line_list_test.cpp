#include "core/framework/line_list.h"

#include <gtest/gtest.h>

#include "core/framework/errors.h"
#include "fakes/latin1_code_page.h"
#include "fakes/memory_file_system.h"

namespace cd {
namespace {

using Lines = std::vector<std::u16string>;

Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

struct DecodeCase {
    const char* name;
    std::string input;
    Lines expected;
};

class DecodeAndSplit : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeAndSplit, GivesTheLines) {
    test::Latin1CodePage ansi;
    LineList list;
    list.loadFromBytes(bytes(GetParam().input), ansi);
    EXPECT_EQ(list.lines(), GetParam().expected);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    LineList, DecodeAndSplit,
    ::testing::Values(DecodeCase{"Empty", "", {}}, DecodeCase{"Utf8MarkAlone", "\xEF\xBB\xBF", {}},
                      DecodeCase{"Utf16LeMarkAlone", "\xFF\xFE", {}},
                      DecodeCase{"OneLine", "T", {u"T"}},
                      DecodeCase{"CrLfBetween", "A\r\nB\r\nT", {u"A", u"B", u"T"}},
                      DecodeCase{"FinalCrLfAddsAnEmptyLine", "A\r\nT\r\n", {u"A", u"T", u""}},
                      DecodeCase{"FinalLoneLfAddsNothing", "A\nT\n", {u"A", u"T"}},
                      DecodeCase{"FinalLoneCrAddsNothing", "A\rT\r", {u"A", u"T"}},
                      DecodeCase{"LoneCrAndLoneLfBreak", "A\rB\nC", {u"A", u"B", u"C"}},
                      DecodeCase{"LfCrIsTwoBreaks", "A\n\rB", {u"A", u"", u"B"}},
                      DecodeCase{"CrLfAlone", "\r\n", {u"", u""}},
                      DecodeCase{"NulRemoved", "A\0B\r\0\nT"s, {u"AB", u"T"}},
                      DecodeCase{"OnlyNuls", "\0\0"s, {}},
                      DecodeCase{"Utf8AfterMark",
                                 "\xEF\xBB\xBF\xD0\xA7\xD0\xB0\xD0\xB9\r\n1",
                                 {u"\u0427\u0430\u0439", u"1"}},
                      DecodeCase{"Utf8NonBmp", "\xEF\xBB\xBF\xF0\x9F\x98\x80", {u"\U0001F600"}},
                      DecodeCase{"Utf16Le",
                                 "\xFF\xFE"
                                 "A\0\r\0\n\0\x27\x04"s,
                                 {u"A", u"\u0427"}},
                      DecodeCase{"Utf16Be", "\xFE\xFF\0A\0\n\x04\x27"s, {u"A", u"\u0427"}},
                      DecodeCase{"Utf16OddByteCount",
                                 "\xFF\xFE"
                                 "A\0B"s,
                                 {u"A\uFFFD"}},
                      DecodeCase{"NoMarkGoesThroughTheCodePage", "\xC0\xE9", {u"\u00C0\u00E9"}},
                      DecodeCase{"Utf8WithoutMarkIsCodePageText", "\xD0\xA7", {u"\u00D0\u00A7"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LineList, InvalidUtf8AfterTheMarkFailsWholeAndKeepsTheLines) {
    test::Latin1CodePage ansi;
    LineList list;
    list.loadFromBytes(bytes("old"), ansi);
    for (const std::string input : {"\xEF\xBB\xBF"
                                    "A\xFF",
                                    "\xEF\xBB\xBF"
                                    "\xD0",
                                    "\xEF\xBB\xBF"
                                    "\xC0\x80",
                                    "\xEF\xBB\xBF"
                                    "\xED\xA0\x80",
                                    "\xEF\xBB\xBF"
                                    "\xF4\x90\x80\x80"}) {
        try {
            list.loadFromBytes(bytes(input), ansi);
            ADD_FAILURE() << "decoded " << input;
        } catch (const DisplayError& e) {
            EXPECT_EQ(e.message(),
                      u"No mapping for the Unicode character exists in the target multi-byte "
                      u"code page");
        }
        EXPECT_EQ(list.lines(), Lines{u"old"});
    }
}

TEST(LineList, IndexAtOrPastTheEndFailsNamingTheIndex) {
    LineList list;
    list.append(u"a");
    EXPECT_EQ(list.at(0), u"a");
    for (const auto& [index, message] : {std::pair{1LL, u"List index out of bounds (1)"},
                                         std::pair{7LL, u"List index out of bounds (7)"},
                                         std::pair{-1LL, u"List index out of bounds (-1)"}}) {
        try {
            (void)list.at(index);
            ADD_FAILURE() << index;
        } catch (const DisplayError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST(LineList, AFailedFileReadKeepsThePreviousLines) {
    test::MemoryFileSystem fs;
    test::Latin1CodePage ansi;
    LineList list;
    fs.putText(u"a.txt", "one\r\ntwo");
    list.loadFromFile(fs, ansi, u"a.txt");
    EXPECT_EQ(list.lines(), (Lines{u"one", u"two"}));

    fs.holdForWriting(u"a.txt", true);
    EXPECT_THROW(list.loadFromFile(fs, ansi, u"a.txt"), DisplayError);
    EXPECT_THROW(list.loadFromFile(fs, ansi, u"missing.txt"), DisplayError);
    EXPECT_EQ(list.lines(), (Lines{u"one", u"two"}));
}

TEST(LineList, OpenFailureMessageHasThePathAndTheTrimmedReason) {
    EXPECT_EQ(fileOpenError(u"/w/x.txt", u"No such file or directory.\r\n ").message(),
              u"Cannot open file \"/w/x.txt\". No such file or directory");
}

}  // namespace
}  // namespace cd
