#include "adapters/qt/label_painter.h"

#include <QTextLayout>

#include "adapters/qt/qt_text_engine.h"

namespace cd::qt {

QFont labelFont(const TextSettings& settings) {
    return toQFont(cd::labelFont(settings));
}

void paintLabelText(QPainter& painter, const QRect& rect, const std::u16string& text,
                    const TextSettings& settings) {
    if (rect.isEmpty() || text.empty()) {
        return;
    }
    QtTextEngine engine;
    paintLabelRows(painter, rect,
                   layoutLabel(engine, text, settings, {rect.width(), rect.height()}),
                   settings.color);
}

void paintLabelRows(QPainter& painter, const QRect& rect, const LabelLayout& layout,
                    std::uint32_t argb) {
    if (rect.isEmpty() || layout.rows.empty()) {
        return;
    }
    const QFont font = toQFont(layout.font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(argb));
    for (const PlacedRow& row : layout.rows) {
        QTextLayout text(QString::fromStdU16String(row.text), font);
        text.setTextOption(option);
        text.beginLayout();
        QTextLine line = text.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, row.baseline - line.ascent()));
        text.endLayout();
        line.draw(&painter, QPointF(rect.x(), rect.y()));
    }
    painter.restore();
}

}  // namespace cd::qt
