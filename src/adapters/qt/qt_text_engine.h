#pragma once

#include <QFont>

#include "core/ports/text_engine.h"

namespace cd::qt {

// The font a label's font asks for: no family means the application's default font; an empty
// or unknown family is Qt's to resolve. Regular weight, upright.
QFont toQFont(const LabelFont& font);

// Rows and measures from QTextLayout: shaping, bidirectional text (left to right as the
// paragraph direction) and font fallback as Qt does them.
class QtTextEngine final : public TextEngine {
  public:
    std::vector<TextRow> breakRows(const LabelFont& font, std::u16string_view paragraph,
                                   double width, std::size_t maxRows) override;
    double rowHeight(const LabelFont& font) override;
    std::u16string elide(const LabelFont& font, std::u16string_view row, double width) override;
};

}  // namespace cd::qt
