#pragma once

#include <QRect>
#include <QString>

#include <algorithm>
#include <string>

#include "core/framework/geometry.h"

namespace cd::qt {

// Element rectangles may hold any int; Qt's QRect overflows when x + width leaves int, so
// positions and sizes are kept within 2^29 (far outside any screen).
inline QRect toQRect(const cd::Rect& rect) {
    constexpr int kLimit = 1 << 29;
    return {std::clamp(rect.x, -kLimit, kLimit), std::clamp(rect.y, -kLimit, kLimit),
            std::clamp(rect.width, 0, kLimit), std::clamp(rect.height, 0, kLimit)};
}

inline cd::Rect toRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

inline QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace cd::qt
