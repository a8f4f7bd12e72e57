// The journal's line for every look at a drop file: what was read (size, checksum, identity) and
// what became of it, so that a shop's "the display did not show my receipt" can be answered.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "fakes/journal_recorder.h"

namespace cd::test {
namespace {

struct JournalCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> drop;  // what the till leaves before the poll
    std::vector<std::string> lines;               // the journal's detail lines of that poll
};

class ExchangeJournal : public DisplayFixture, public ::testing::WithParamInterface<JournalCase> {
  protected:
    void SetUp() override {
        fs.put(u"img2\\milk.png", FakePictureDecoder::picture(0xFF00CC00));
        writeSettings({.showAds = 1});
        startDisplay();
        clock.advance(1500);
    }
};

TEST_P(ExchangeJournal, SaysWhatBecameOfEachDropFile) {
    const JournalCase& c = GetParam();
    c.drop(fs);
    const JournalRecorder journal;
    clock.advance(1000);
    EXPECT_EQ(journal.details(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExchangeJournal,
    ::testing::Values(
        JournalCase{
            "receipt",
            [](MemoryFileSystem& fs) { fs.putText(u"vivod.txt", "Milk 1.20\r\nTOTAL 1.20"); },
            {"display.exchange: vivod.txt: shown receipt, 2 lines; 21 bytes, crc32 "
             "f403c26f, file 1:5:0; deleted"}},
        JournalCase{
            "summary",
            [](MemoryFileSystem& fs) { fs.putText(u"vivod.txt", "@\r\nPaid 5.00\r\nTOTAL 5.00"); },
            {"display.exchange: vivod.txt: shown summary, 3 lines; 24 bytes, crc32 "
             "028fceb0, file 1:5:0; deleted"}},
        JournalCase{"bare marker",
                    [](MemoryFileSystem& fs) { fs.putText(u"vivod.txt", "@"); },
                    {"display.exchange: vivod.txt: shown bare marker; 1 bytes, crc32 a4deae1d, "
                     "file 1:5:0; deleted"}},
        JournalCase{"empty",
                    [](MemoryFileSystem& fs) { fs.putText(u"vivod.txt", ""); },
                    {"display.exchange: vivod.txt: empty; 0 bytes, crc32 00000000, file 1:5:0; "
                     "deleted"}},
        JournalCase{"bad UTF-8",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"vivod.txt",
                                   "\xEF\xBB\xBF"
                                   "A\xFF\r\nT");
                    },
                    {"display.exchange: vivod.txt: not shown: No mapping for the Unicode "
                     "character exists in the target multi-byte code page; 8 bytes, crc32 "
                     "d39bcb62, file 1:5:0; deleted"}},
        JournalCase{"held by a writer",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"vivod.txt", "A\r\nT");
                        fs.holdForWriting(u"vivod.txt", true);
                    },
                    {"display.exchange: vivod.txt: held by a writer, left for the next poll"}},
        JournalCase{"nothing can tell whether it has a writer",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"tovar.txt", "milk.png");
                        fs.hideWriters(u"tovar.txt", true);
                    },
                    {"display.exchange: tovar.txt: writer unknown, left for the next poll: "
                     "Left: nothing can tell"}},
        JournalCase{"a folder of that name",
                    [](MemoryFileSystem& fs) { fs.makeDirectory(u"vivod.txt"); },
                    {"display.exchange: vivod.txt: not a file"}},
        JournalCase{"not deletable",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"vivod.txt", "Milk 1.20\r\nTOTAL 1.20");
                        fs.forbidDeletion(u"vivod.txt", true);
                    },
                    {"display.exchange: vivod.txt: shown receipt, 2 lines; 21 bytes, crc32 "
                     "f403c26f, file 1:5:0; not deleted, left for the next poll"}},
        JournalCase{"replaced after the read",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"vivod.txt", "Milk 1.20\r\nTOTAL 1.20");
                        fs.afterNextRead(u"vivod.txt", [&fs] { fs.putText(u"vivod.txt", "@"); });
                    },
                    {"display.exchange: vivod.txt: shown receipt, 2 lines; 21 bytes, crc32 "
                     "f403c26f, file 1:5:0; not deleted, left for the next poll"}},
        JournalCase{"gone after the read",
                    [](MemoryFileSystem& fs) {
                        fs.putText(u"vivod.txt", "@");
                        fs.afterNextRead(u"vivod.txt", [&fs] { fs.erase(u"vivod.txt"); });
                    },
                    {"display.exchange: vivod.txt: shown bare marker; 1 bytes, crc32 a4deae1d, "
                     "file 1:5:0; not deleted: gone"}},
        JournalCase{"product picture",
                    [](MemoryFileSystem& fs) { fs.putText(u"tovar.txt", "milk.png"); },
                    {"display.exchange: tovar.txt: shown product picture, 1 line; 8 bytes, crc32 "
                     "9d82e8c7, file 1:5:0; deleted"}},
        JournalCase{"missing product picture",
                    [](MemoryFileSystem& fs) { fs.putText(u"tovar.txt", "x.png"); },
                    {"display.exchange: tovar.txt: not shown: Cannot open file "
                     "\"/work/img2\\x.png\". No such file or directory; 5 bytes, crc32 "
                     "33345e9c, file 1:5:0; deleted"}}),
    [](const ::testing::TestParamInfo<JournalCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// A product file that cannot be deleted is shown once; later polls only say it is still there.
TEST_F(DisplayFixture, AnUndeletableProductFileIsJournalledAsShownBefore) {
    fs.put(u"img2\\milk.png", FakePictureDecoder::picture(0xFF00CC00));
    writeSettings({.showAds = 1});
    startDisplay();
    clock.advance(1500);
    fs.putText(u"tovar.txt", "milk.png");
    fs.forbidDeletion(u"tovar.txt", true);
    const JournalRecorder journal;
    clock.advance(2000);
    EXPECT_EQ(journal.details(),
              (std::vector<std::string>{
                  "display.exchange: tovar.txt: shown product picture, 1 line; 8 bytes, crc32 "
                  "9d82e8c7, file 1:5:0; not deleted, left for the next poll",
                  "display.exchange: tovar.txt: shown before, unchanged; 8 bytes, crc32 "
                  "9d82e8c7, file 1:5:0; not deleted, left for the next poll"}));
}

}  // namespace
}  // namespace cd::test
