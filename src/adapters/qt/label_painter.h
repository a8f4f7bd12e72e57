#pragma once

#include <QFont>
#include <QPainter>
#include <QRect>

#include <string>

#include "core/framework/label_layout.h"

namespace cd::qt {

// The font a label's settings ask for (see labelFont of the core for the size's limits).
QFont labelFont(const TextSettings& settings);

// Draws a label's text inside rect as the core lays it out (rows, wrap, ellipsis, alignment)
// with Qt's text engine, clipped to rect.
void paintLabelText(QPainter& painter, const QRect& rect, const std::u16string& text,
                    const TextSettings& settings);

// Draws the rows of a layout inside rect, each at its baseline, clipped to rect.
void paintLabelRows(QPainter& painter, const QRect& rect, const LabelLayout& layout,
                    std::uint32_t argb);

}  // namespace cd::qt
