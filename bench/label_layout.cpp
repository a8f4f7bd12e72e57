// How long painting a receipt label takes for 3, 50 and 100,000 lines: only the lines that fit
// are laid out, so the last figure should stay close to the second.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/qt/label_painter.h"

namespace {

std::u16string receipt(int lines) {
    std::u16string text;
    for (int i = 1; i <= lines; ++i) {
        const std::string line =
            std::to_string(i) + ". Item with a long name, 2 x 125.50 = 251.00\r\n";
        text.append(line.begin(), line.end());
    }
    return text;
}

// Median of several paints of itemsLabel's rectangle on a 1920 x 1080 window at size 24.
double paintMs(const std::u16string& text) {
    QImage canvas(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QRect label(990, 30, 930, 960);
    cd::TextSettings settings;
    settings.size = 24;
    settings.verticalAlignment = cd::VerticalAlignment::Top;
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QElapsedTimer clock;
        clock.start();
        cd::qt::paintLabelText(painter, label, text, settings);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    for (const int lines : {3, 50, 100'000}) {
        std::printf("%7d lines: %8.3f ms per paint (median of 21)\n", lines,
                    paintMs(receipt(lines)));
    }
    return 0;
}
