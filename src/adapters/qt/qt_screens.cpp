#include "adapters/qt/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include "adapters/qt/qt_geometry.h"

namespace cd::qt {

std::vector<Rect> QtScreens::displays() {
    std::vector<Rect> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        result.push_back(toRect(screen->geometry()));
    }
    return result;
}

int QtScreens::primaryWidth() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().width() : 0;
}

}  // namespace cd::qt
