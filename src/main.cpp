// The composition root: builds the adapters and the display, shows the window, runs the
// start-up sequence, then the event loop.
#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdint>

#include "adapters/mpv/mpv_video_player.h"
#include "adapters/platform_factory.h"
#include "adapters/qt/display_window.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_picture_decoder.h"
#include "adapters/qt/qt_scheduler.h"
#include "adapters/qt/qt_screens.h"
#include "core/app/customer_display.h"
#include "core/framework/error_report.h"
#include "window_relay.h"

namespace {

// Its address stands for "where" in the fatal report.
void runStartUp(cd::CustomerDisplay& display) {
    display.FormShow();
}

}  // namespace

int main(int argc, char** argv) {
    cd::platform::returnFreedMemoryEarly();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // libmpv needs it; Qt has set the rest from the environment

    cd::qt::QtScheduler scheduler;  // holds the timers back until start-up has finished
    const auto files = cd::platform::makeFileSystem();
    const auto ansi = cd::platform::makeAnsiCodePage();
    cd::qt::QtPictureDecoder decoder;
    cd::mpv::MpvVideoPlayer player;
    cd::qt::QtScreens screens;
    cd::WindowRelay window;
    cd::qt::QtMessageBoxes boxes;
    cd::ErrorReporter reporter(boxes);

    cd::CustomerDisplay display(
        cd::Ports{scheduler, *files, *ansi, decoder, player, screens, window}, reporter);
    cd::qt::DisplayWindow displayWindow(display.form1().form, &player);
    displayWindow.setVideoSize([&player] { return player.videoSize(); });
    window.bind(displayWindow);
    boxes.setOwner(&displayWindow);

    displayWindow.showOnTop();
    try {
        runStartUp(display);
    } catch (...) {
        const auto module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        reporter.reportFatal(std::current_exception(), module.toStdU16String(),
                             reinterpret_cast<std::uintptr_t>(&runStartUp));
        return 1;
    }
    scheduler.setRunning(true);
    return QApplication::exec();
}
