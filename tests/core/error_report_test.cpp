#include "core/framework/error_report.h"

#include <gtest/gtest.h>

#include "core/framework/errors.h"
#include "fakes/journal_recorder.h"
#include "fakes/recording_message_boxes.h"

namespace cd {
namespace {

TEST(ErrorReport, FullStopAfterLettersAndDigitsOnly) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"File not found", u"File not found."},
        {u"List index out of bounds (3)", u"List index out of bounds (3)"},
        {u"Loading bitmap failed (a.jpg).", u"Loading bitmap failed (a.jpg)."},
        {u"Cannot open file \"x\"", u"Cannot open file \"x\""},
        {u"count 7", u"count 7."},
        {u"ends in slash/", u"ends in slash/."},
        {u"ends in comma,", u"ends in comma,"},
        {u"\u0424\u0430\u0439\u043B", u"\u0424\u0430\u0439\u043B."},
        {u"", u""}};
    for (const auto& [message, shown] : cases) {
        EXPECT_EQ(withReportFullStop(message), shown);
    }
}

TEST(ErrorReport, FatalTextNamesKindModuleAddressAndMessage) {
    EXPECT_EQ(fatalReportText("EFileOpenError", u"customer-display", 0x4A3B2C,
                              u"Cannot open file \"/w/bg.jpg\". No such file or directory"),
              u"Exception EFileOpenError in module customer-display at 00000000004A3B2C.\r\n"
              u"Cannot open file \"/w/bg.jpg\". No such file or directory.\r\n");
    EXPECT_EQ(fatalReportText("EInvalidGraphic", u"m", 1, u"Loading bitmap failed (bg.jpg)."),
              u"Exception EInvalidGraphic in module m at 0000000000000001.\r\n"
              u"Loading bitmap failed (bg.jpg).\r\n");
}

TEST(ErrorReport, HandlerFailuresOpenAnErrorBoxAndTheProgramGoesOn) {
    test::RecordingMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    int after = 0;
    reporter.runHandler([] { throw mediaError(u"File not found"); });
    reporter.runHandler([&] { ++after; });
    reporter.runHandler([] { throw std::runtime_error("plain"); });
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, u"Error");
    EXPECT_EQ(boxes.boxes[0].text, u"File not found.");
    EXPECT_EQ(boxes.boxes[1].text, u"plain.");
    EXPECT_EQ(after, 1);
}

TEST(ErrorReport, SameFailureWhileItsBoxIsOpenIsCountedDifferentOnesStack) {
    test::RecordingMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    int depth = 0;
    boxes.whileOpen = [&] {
        if (depth++ > 0) {
            return;
        }
        for (int i = 0; i < 4; ++i) {
            reporter.runHandler([] { throw mediaError(u"same"); });
        }
        reporter.runHandler([] { throw mediaError(u"other"); });  // opens a box of its own
    };
    reporter.runHandler([] { throw mediaError(u"same"); });
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, u"same.\r\n\r\n(5 times)");
    EXPECT_EQ(boxes.boxes[1].text, u"other.");
    EXPECT_EQ(boxes.deepestNesting, 2);
    // Once dismissed, the same failure opens a fresh box.
    boxes.whileOpen = nullptr;
    reporter.runHandler([] { throw mediaError(u"same"); });
    EXPECT_EQ(boxes.boxes.back().text, u"same.");
}

TEST(ErrorReport, LastingCausesAreShownOnceEachForTheProgramsLife) {
    test::RecordingMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    const auto lasting = [](const char16_t* text) {
        return [text] {
            throw DisplayError(std::string(error_kind::fileOpen), text,
                               FailureCause::writersUnknown);
        };
    };
    for (int poll = 0; poll < 3; ++poll) {
        reporter.runHandler(lasting(u"Files left: no lease"));
        reporter.runHandler(lasting(u"Files left: no leases on this file system"));
        reporter.runHandler([] { throw mediaError(u"File not found"); });
    }
    std::vector<std::u16string> shown;
    for (const auto& box : boxes.boxes) {
        shown.push_back(box.text);
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{
                         u"Files left: no lease.", u"Files left: no leases on this file system.",
                         u"File not found.", u"File not found.", u"File not found."}));
}

TEST(ErrorReport, FatalReportUsesTheApplicationErrorCaption) {
    test::RecordingMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    reporter.reportFatal(std::make_exception_ptr(mediaError(u"File not found")), u"prog", 16);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, u"Application Error");
    EXPECT_EQ(boxes.boxes[0].text,
              u"Exception EMediaError in module prog at 0000000000000010.\r\nFile not found.\r\n");
}

// Every report reaches the journal, the counted repeats too, so that a service log shows
// failures nobody dismissed on screen.
TEST(ErrorReport, EveryReportIsJournalledOnOneLine) {
    test::RecordingMessageBoxes boxes;
    ErrorReporter reporter(boxes);
    const test::JournalRecorder journal;
    int depth = 0;
    boxes.whileOpen = [&] {
        if (depth++ == 0) {
            reporter.runHandler([] { throw fileOpenError(u"/work/bg.jpg", u"No such file"); });
        }
    };
    reporter.runHandler([] { throw fileOpenError(u"/work/bg.jpg", u"No such file"); });
    reporter.reportFatal(std::make_exception_ptr(mediaError(u"File not found")), u"prog", 16);
    EXPECT_EQ(journal.lines(),
              (std::vector<std::string>{
                  "display.reports: Error (EFileOpenError): Cannot open file \"/work/bg.jpg\". "
                  "No such file.",
                  "display.reports: Error (EFileOpenError): Cannot open file \"/work/bg.jpg\". "
                  "No such file.",
                  "display.reports: Application Error (EMediaError): Exception EMediaError in "
                  "module prog at 0000000000000010. / File not found."}));
    EXPECT_TRUE(journal.details().empty());
}

}  // namespace
}  // namespace cd
