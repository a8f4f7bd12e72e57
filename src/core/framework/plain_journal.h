#pragma once

#include <string_view>

#include "core/ports/journal.h"

namespace cd {

// Journal lines on standard error: "<local date and time> <area>: <text>", the form of the Qt
// build's lines, for a build without Qt and for before Qt is up.
class PlainJournal : public Journal {
  public:
    enum class Details { dropped, kept };
    explicit PlainJournal(Details details) : details_(details) {}

    void write(std::string_view area, JournalLevel level, std::string_view text) noexcept override;

  private:
    Details details_;
};

}  // namespace cd
