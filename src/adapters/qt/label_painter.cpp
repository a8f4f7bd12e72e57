#include "adapters/qt/label_painter.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace cd::qt {
namespace {

constexpr QChar kEllipsis(0x2026);
// Line heights are fractional; a line that overshoots by less than this still counts as fitting.
constexpr qreal kFitSlack = 0.01;

bool isBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// One line of the text between breaks: [start, start + length), the next one starting at next.
struct Paragraph {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype next = 0;
    bool last = false;
};

Paragraph paragraphAt(const QString& text, qsizetype start) {
    qsizetype end = start;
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
bool hasTextFrom(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isBreak(text[i])) {
            return true;
        }
    }
    return false;
}

struct ShownLine {
    const QTextLayout* layout;
    int index;
};

// The longest start of line (cut between characters) that leaves room for the ellipsis.
QString withEllipsis(QString line, const QFont& font, qreal width) {
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    std::vector<qsizetype> cuts;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary()) {
        cuts.push_back(at);
    }
    const QFontMetricsF metrics(font);
    const auto fits = [&](qsizetype cut) {
        return metrics.horizontalAdvance(line.left(cut) + kEllipsis) <= width + kFitSlack;
    };
    std::size_t low = 0;  // cuts[low] fits (an ellipsis alone is drawn even when it does not)
    std::size_t high = cuts.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(cuts[middle])) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return line.left(cuts[low]) + kEllipsis;
}

void drawEllipsized(QPainter& painter, const QTextLine& line, const QString& text,
                    const QFont& font, qreal width, const QPointF& origin) {
    QTextLayout layout(withEllipsis(text.mid(line.textStart(), line.textLength()), font, width),
                       font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine cutLine = layout.createLine();
    cutLine.setLeadingIncluded(true);
    cutLine.setLineWidth(width);
    // Same baseline as the line it replaces.
    cutLine.setPosition(QPointF(0, line.y() + line.ascent() - cutLine.ascent()));
    layout.endLayout();
    cutLine.draw(&painter, origin);
}

}  // namespace

QFont labelFont(const TextSettings& settings) {
    QFont font = QGuiApplication::font();
    if (settings.family) {
        font.setFamilies({QString::fromStdU16String(*settings.family)});
    }
    const double size = std::isnan(settings.size) ? 1.0 : settings.size;
    font.setPixelSize(static_cast<int>(
        std::lround(std::clamp(size, 1.0, static_cast<double>(kLargestFontPixels)))));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

void paintLabelText(QPainter& painter, const QRect& rect, const std::u16string& text,
                    const TextSettings& settings) {
    if (rect.isEmpty() || text.empty()) {
        return;
    }
    const QFont font = labelFont(settings);
    // No copy of a possibly huge text: paragraphs are copied as they are laid out.
    const QString all = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                             static_cast<qsizetype>(text.size()));
    const qreal width = rect.width();
    const qreal height = rect.height();

    // A paragraph longer than a full rect of one-pixel characters cannot show its rest.
    const qreal lineSpacing = std::max<qreal>(1.0, QFontMetricsF(font).lineSpacing());
    const qsizetype longestLaidOut =
        (static_cast<qsizetype>(height / lineSpacing) + 2) * (rect.width() + 2) + 64;

    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<ShownLine> shown;
    qreal used = 0;
    bool cut = false;
    bool full = false;
    for (qsizetype start = 0; !full;) {
        const Paragraph paragraph = paragraphAt(all, start);
        qsizetype length = paragraph.length;
        if (length > longestLaidOut) {
            length = longestLaidOut;
            if (all[paragraph.start + length - 1].isHighSurrogate()) {
                --length;
            }
        }
        auto& layout = layouts.emplace_back(
            std::make_unique<QTextLayout>(all.mid(paragraph.start, length), font));
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            if (!shown.empty() && used + line.height() > height + kFitSlack) {
                cut = hasTextFrom(all, paragraph.start + line.textStart());
                full = true;
                break;
            }
            line.setPosition(QPointF(0, used));
            used += line.height();
            shown.push_back({layout.get(), line.lineNumber()});
        }
        layout->endLayout();
        if (!full && length < paragraph.length) {
            cut = true;  // only zero-width characters get here
            full = true;
        }
        if (paragraph.last) {
            break;
        }
        start = paragraph.next;
    }

    const qreal offset = settings.verticalAlignment == VerticalAlignment::Center
                             ? std::round((height - used) / 2)
                             : 0.0;
    const QPointF origin(rect.x(), rect.y() + offset);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(settings.color));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QTextLine line = shown[i].layout->lineAt(shown[i].index);
        if (cut && i + 1 == shown.size()) {
            drawEllipsized(painter, line, shown[i].layout->text(), font, width, origin);
        } else {
            line.draw(&painter, origin);
        }
    }
    painter.restore();
}

}  // namespace cd::qt
