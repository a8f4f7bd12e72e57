#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include <string>

#include "core/framework/form.h"

namespace cd::qt {

// The font a label's settings ask for. No family means the application's default font; an
// empty or unknown family is Qt's to resolve. The size is an em height in pixels, rounded to
// whole pixels (the settings only hold whole sizes) and kept within 1..kLargestFontPixels.
inline constexpr int kLargestFontPixels = 2048;
QFont labelFont(const TextSettings& settings);

// Draws text inside rect: left-aligned, top or centred, word wrap (a word longer than the line
// breaks anywhere), CR LF, lone CR and lone LF each one line break. Text that does not fit is
// cut at a character and the last visible line ends in an ellipsis. Only the lines that fit are
// laid out. Drawing is clipped to rect; a first line taller than rect is still shown (clipped).
void paintLabelText(QPainter& painter, const QRect& rect, const std::u16string& text,
                    const TextSettings& settings);

}  // namespace cd::qt
