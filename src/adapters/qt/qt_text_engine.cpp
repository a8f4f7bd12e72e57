#include "adapters/qt/qt_text_engine.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace cd::qt {

namespace {

constexpr QChar kEllipsis(0x2026);
// The same slack as the layout's: a width that overshoots by less still fits.
constexpr qreal kFitSlack = 0.01;

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont toQFont(const LabelFont& font) {
    QFont qfont = QGuiApplication::font();
    if (font.family) {
        qfont.setFamilies({QString::fromStdU16String(*font.family)});
    }
    qfont.setPixelSize(std::max(1, font.pixelSize));
    qfont.setWeight(QFont::Normal);
    qfont.setItalic(false);
    return qfont;
}

std::vector<TextRow> QtTextEngine::breakRows(const LabelFont& font, std::u16string_view paragraph,
                                             double width, std::size_t maxRows) {
    QTextLayout layout(toQString(paragraph), toQFont(font));
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    std::vector<TextRow> rows;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && rows.size() < maxRows;
         line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        rows.push_back({static_cast<std::size_t>(line.textStart()),
                        static_cast<std::size_t>(line.textLength()), line.height(), line.ascent()});
    }
    layout.endLayout();
    return rows;
}

double QtTextEngine::rowHeight(const LabelFont& font) {
    return std::max<qreal>(1.0, QFontMetricsF(toQFont(font)).lineSpacing());
}

std::u16string QtTextEngine::elide(const LabelFont& font, std::u16string_view row, double width) {
    QString line = toQString(row);
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    std::vector<qsizetype> cuts;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary()) {
        cuts.push_back(at);
    }
    const QFontMetricsF metrics(toQFont(font));
    const auto fits = [&](qsizetype cut) {
        return metrics.horizontalAdvance(line.left(cut) + kEllipsis) <= width + kFitSlack;
    };
    std::size_t low = 0;  // cuts[low] fits (an ellipsis alone is given even when it does not)
    std::size_t high = cuts.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(cuts[middle])) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return (line.left(cuts[low]) + kEllipsis).toStdU16String();
}

}  // namespace cd::qt
