#pragma once

#include <string_view>

namespace cd {

// How much a journal line matters; the journal decides which levels it keeps.
enum class JournalLevel {
    detail,   // one line per drop file looked at: kept only when asked for
    note,     // facts worth having once, such as the code page found at start
    warning,  // failures, including every error report
};

// Where the program's service lines go (standard error, Qt's logging, a test's recorder).
class Journal {
  public:
    virtual ~Journal() = default;
    // Takes one line of area ("display.exchange"); text is UTF-8 without a line break. Called
    // from any thread; never throws (a line that cannot be written is lost).
    virtual void write(std::string_view area, JournalLevel level,
                       std::string_view text) noexcept = 0;
};

}  // namespace cd
