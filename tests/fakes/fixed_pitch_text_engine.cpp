#include "fakes/fixed_pitch_text_engine.h"

#include <algorithm>

namespace cd::test {

namespace {

std::size_t unitsPerRow(double width) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(width / FixedPitchTextEngine::kPitch));
}

}  // namespace

std::vector<TextRow> FixedPitchTextEngine::breakRows(const LabelFont&,
                                                     std::u16string_view paragraph, double width,
                                                     std::size_t maxRows) {
    longestBroken_ = std::max(longestBroken_, paragraph.size());
    unitsBroken_ += paragraph.size();
    const std::size_t room = unitsPerRow(width);
    std::vector<TextRow> rows;
    if (paragraph.empty()) {
        rows.push_back({0, 0, kRowHeight, kAscent});
        return rows;
    }
    std::size_t at = 0;
    while (at < paragraph.size() && rows.size() < maxRows) {
        std::size_t end = at;  // the row so far, its trailing blanks included
        while (end < paragraph.size()) {
            std::size_t wordEnd = end;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != u' ') {
                ++wordEnd;
            }
            std::size_t blanksEnd = wordEnd;
            while (blanksEnd < paragraph.size() && paragraph[blanksEnd] == u' ') {
                ++blanksEnd;
            }
            const std::size_t wordInk = wordEnd - at;
            if (wordInk <= room) {
                end = blanksEnd;
                continue;
            }
            if (end == at) {
                end = at + room;  // a word wider than the row breaks anywhere
            }
            break;
        }
        rows.push_back({at, end - at, kRowHeight, kAscent});
        at = end;
    }
    return rows;
}

double FixedPitchTextEngine::rowHeight(const LabelFont&) {
    return kRowHeight;
}

std::u16string FixedPitchTextEngine::elide(const LabelFont&, std::u16string_view row,
                                           double width) {
    while (!row.empty() && row.back() == u' ') {
        row.remove_suffix(1);
    }
    const std::size_t room = static_cast<std::size_t>(width / kPitch);
    const std::size_t kept = room == 0 ? 0 : std::min(row.size(), room - 1);
    return std::u16string(row.substr(0, kept)) + u"\u2026";
}

}  // namespace cd::test
