#include "core/framework/label_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace cd {

namespace {

// Row heights are fractional; a row that overshoots by less than this still counts as fitting.
constexpr double kFitSlack = 0.01;
constexpr std::u16string_view kEllipsis = u"\u2026";

bool isBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The text between two line breaks: [start, start + length); the next one starts at next.
struct Paragraph {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t next = 0;
    bool last = false;
};

Paragraph paragraphAt(std::u16string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && !isBreak(text[end])) {
        ++end;
    }
    if (end == text.size()) {
        return {start, end - start, end, true};
    }
    const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
    return {start, end - start, end + (crlf ? 2 : 1), false};
}

// True when anything but line breaks comes at or after from: only then was text cut off.
bool hasTextFrom(std::u16string_view text, std::size_t from) {
    return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                       [](char16_t c) { return !isBreak(c); });
}

struct Shown {
    std::u16string_view paragraph;
    TextRow row;
    double top = 0;
};

// What a layout may look at: a box, its font and the most of one paragraph worth breaking (a
// paragraph longer than a box full of one-pixel characters cannot show the rest).
struct Box {
    TextEngine& engine;
    LabelFont font;
    double width = 0;
    double height = 0;
    std::size_t rowsThatFit = 0;
    std::size_t longestParagraph = 0;

    bool fits(double used, const TextRow& row, bool first) const {
        return first || used + row.height <= height + kFitSlack;
    }
};

struct Rows {
    std::vector<Shown> shown;
    double used = 0;
    bool cut = false;
};

// Rows from the top until the box is full.
Rows firstRows(const Box& box, std::u16string_view text) {
    Rows out;
    for (std::size_t start = 0;;) {
        const Paragraph paragraph = paragraphAt(text, start);
        std::size_t length = std::min(paragraph.length, box.longestParagraph);
        if (length < paragraph.length && isLowSurrogate(text[paragraph.start + length])) {
            --length;  // never split a surrogate pair
        }
        const std::u16string_view part = text.substr(paragraph.start, length);
        bool full = false;
        std::size_t asked = box.rowsThatFit;
        std::vector<TextRow> rows = box.engine.breakRows(box.font, part, box.width, asked);
        for (std::size_t i = 0; !full && i < rows.size(); ++i) {
            if (!box.fits(out.used, rows[i], out.shown.empty())) {
                out.cut = hasTextFrom(text, paragraph.start + rows[i].start);
                full = true;
                break;
            }
            out.shown.push_back({part, rows[i], out.used});
            out.used += rows[i].height;
            const bool stoppedEarly = i + 1 == rows.size() && rows.size() == asked &&
                                      rows[i].start + rows[i].length < part.size();
            if (stoppedEarly) {
                // Rows lower than a blank one: ask for more (the first ones come out the same).
                asked *= 2;
                rows = box.engine.breakRows(box.font, part, box.width, asked);
            }
        }
        if (!full && length < paragraph.length) {
            out.cut = true;  // only zero-width characters get here
            full = true;
        }
        if (full || paragraph.last) {
            return out;
        }
        start = paragraph.next;
    }
}

// Rows from the bottom until the box is full, in order from the top.
Rows lastRows(const Box& box, std::u16string_view text) {
    Rows out;
    std::vector<Shown> reversed;
    for (std::size_t end = text.size();;) {
        std::size_t start = end;
        while (start > 0 && !isBreak(text[start - 1])) {
            --start;
        }
        std::size_t from = start;
        if (end - from > box.longestParagraph) {
            from = end - box.longestParagraph;
            if (isLowSurrogate(text[from])) {
                ++from;
            }
        }
        const std::u16string_view part = text.substr(from, end - from);
        const std::vector<TextRow> rows =
            box.engine.breakRows(box.font, part, box.width, part.size() + 1);
        for (std::size_t i = rows.size(); i-- > 0;) {
            if (!box.fits(out.used, rows[i], reversed.empty())) {
                out.cut = true;
                break;
            }
            reversed.push_back({part, rows[i], 0});
            out.used += rows[i].height;
        }
        if (out.cut || from != start || start == 0) {
            out.cut = out.cut || from != start;
            break;
        }
        // Step over the line break before this paragraph: CR LF counts once.
        end = text[start - 1] == u'\n' && start >= 2 && text[start - 2] == u'\r' ? start - 2
                                                                                 : start - 1;
    }
    double top = 0;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
        it->top = top;
        top += it->row.height;
        out.shown.push_back(*it);
    }
    return out;
}

PlacedRow placed(const Shown& shown, double offset) {
    const double top = offset + shown.top;
    return {std::u16string(shown.paragraph.substr(shown.row.start, shown.row.length)), top,
            top + shown.row.ascent};
}

}  // namespace

LabelFont labelFont(const TextSettings& settings) {
    const double size = std::isnan(settings.size) ? 1.0 : settings.size;
    return {settings.family, static_cast<int>(std::lround(
                                 std::clamp(size, 1.0, static_cast<double>(kLargestFontPixels))))};
}

LabelLayout layoutLabel(TextEngine& engine, const std::u16string& text,
                        const TextSettings& settings, Size size) {
    LabelLayout layout{labelFont(settings), {}};
    if (size.width <= 0 || size.height <= 0 || text.empty()) {
        return layout;
    }
    const double spacing = std::max(1.0, engine.rowHeight(layout.font));
    const auto rowsThatFit = static_cast<std::size_t>(size.height / spacing) + 2;
    const Box box{engine,
                  layout.font,
                  static_cast<double>(size.width),
                  static_cast<double>(size.height),
                  rowsThatFit,
                  rowsThatFit * (static_cast<std::size_t>(size.width) + 2) + 64};

    Rows rows = firstRows(box, text);
    const bool showLast = rows.cut && settings.overflow == Overflow::ShowLastRows;
    if (showLast) {
        rows = lastRows(box, text);
    }
    const double offset = settings.verticalAlignment == VerticalAlignment::Center
                              ? std::round((box.height - rows.used) / 2)
                              : 0.0;
    for (const Shown& shown : rows.shown) {
        layout.rows.push_back(placed(shown, offset));
    }
    if (rows.cut && !layout.rows.empty()) {
        if (!showLast) {
            // The last row shown says that more follows.
            PlacedRow& last = layout.rows.back();
            last.text = engine.elide(layout.font, last.text, box.width);
        } else if (layout.rows.size() >= 2) {
            // The top row gives its place to an ellipsis alone: lines are above.
            layout.rows.front().text = std::u16string(kEllipsis);
        }
    }
    return layout;
}

}  // namespace cd
