#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/text_engine.h"

namespace cd::test {

// A text engine for tests: every UTF-16 code unit is kPitch pixels wide, every row kRowHeight
// high. Rows break after the blanks that end a word (trailing blanks take no width, as in real
// engines); a word wider than a row breaks between code units.
class FixedPitchTextEngine final : public TextEngine {
  public:
    static constexpr double kPitch = 10;
    static constexpr double kRowHeight = 20;
    static constexpr double kAscent = 15;

    std::vector<TextRow> breakRows(const LabelFont& font, std::u16string_view paragraph,
                                   double width, std::size_t maxRows) override;
    double rowHeight(const LabelFont& font) override;
    std::u16string elide(const LabelFont& font, std::u16string_view row, double width) override;

    // The longest paragraph it was asked to break, in code units.
    std::size_t longestBroken() const { return longestBroken_; }
    // Code units it was asked to break, in all.
    std::size_t unitsBroken() const { return unitsBroken_; }

  private:
    std::size_t longestBroken_ = 0;
    std::size_t unitsBroken_ = 0;
};

}  // namespace cd::test
