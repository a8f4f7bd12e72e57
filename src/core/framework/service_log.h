#pragma once

#include <string_view>

#include "core/ports/journal.h"

namespace cd {

// The areas of the journal, named as Qt's logging categories are, so that one rule can switch an
// area or a level on or off.
namespace log_area {
inline constexpr std::string_view exchange = "display.exchange";
inline constexpr std::string_view reports = "display.reports";
inline constexpr std::string_view files = "display.files";
inline constexpr std::string_view timers = "display.timers";
inline constexpr std::string_view video = "display.video";
inline constexpr std::string_view startup = "display.startup";
}  // namespace log_area

// The process's journal: every part of the program writes through these, from any thread, so
// that adapters deep inside need not carry it. They never throw.
void writeServiceLog(std::string_view area, std::string_view text) noexcept;   // a warning
void writeServiceNote(std::string_view area, std::string_view text) noexcept;  // a note
void writeServiceDetail(std::string_view area, std::string_view text) noexcept;

// Puts journal in place of the default (warnings and notes on standard error, details dropped);
// nullptr puts the default back. The journal must outlive its installation.
void installJournal(Journal* journal) noexcept;

// Installs a journal for its own lifetime: made after the journal and before anything that
// writes, it takes the journal away again before the journal goes.
class JournalInstallation {
  public:
    explicit JournalInstallation(Journal& journal) { installJournal(&journal); }
    ~JournalInstallation() { installJournal(nullptr); }
    JournalInstallation(const JournalInstallation&) = delete;
    JournalInstallation& operator=(const JournalInstallation&) = delete;
};

}  // namespace cd
