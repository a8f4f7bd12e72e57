#pragma once

#include "core/ports/journal.h"

namespace cd::qt {

// Journal lines through Qt's logging, one category per area ("display.exchange"), so that
// QT_LOGGING_RULES switches each: warnings and notes are on by default, the per-file details
// (debug level) off. Lines carry the local date and time unless QT_MESSAGE_PATTERN says otherwise.
class QtJournal final : public Journal {
  public:
    // details: switch the details of every area on, as --journal asks; QT_LOGGING_RULES still
    // has the last word.
    explicit QtJournal(bool details);

    void write(std::string_view area, JournalLevel level, std::string_view text) noexcept override;
};

}  // namespace cd::qt
