#pragma once

#include <string>
#include <vector>

#include "core/framework/form.h"
#include "core/framework/geometry.h"
#include "core/ports/text_engine.h"

namespace cd {

// A row to draw: its text (elided rows end in "…") and where its top and baseline lie, in
// pixels from the label's top-left corner; rows start at x = 0.
struct PlacedRow {
    std::u16string text;
    double top = 0;
    double baseline = 0;
    friend bool operator==(const PlacedRow&, const PlacedRow&) = default;
};

struct LabelLayout {
    LabelFont font;
    std::vector<PlacedRow> rows;
};

// The font a label's settings ask for: the size rounded to whole pixels within
// 1..kLargestFontPixels (a size that is not a number counts as 1).
inline constexpr int kLargestFontPixels = 2048;
LabelFont labelFont(const TextSettings& settings);

// Lays a label's text out in a box of size pixels: rows left-aligned, at the top or centred
// (the whole block, rounded to whole pixels), CR LF, lone CR and lone LF each one line break,
// word wrap as the engine breaks rows. Only the rows that fit are laid out; a first row taller
// than the box is still given. When text does not fit, the last row shown ends in an ellipsis.
// Rows are drawn clipped to the box by the renderer.
LabelLayout layoutLabel(TextEngine& engine, const std::u16string& text,
                        const TextSettings& settings, Size size);

}  // namespace cd
