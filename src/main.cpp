// The composition root: builds the adapters and the display, shows the window, runs the
// start-up sequence, then the event loop.
#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdint>
#include <utility>

#include "adapters/mpv/mpv_video_player.h"
#include "adapters/platform_factory.h"
#include "adapters/qt/termination_signal.h"
#include "program/display_program.h"
#include "program/run_command_line.h"

namespace {

// Its address stands for "where" in the fatal report.
void runStartUp(cd::CustomerDisplay& display) {
    display.startUp();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto exitCode = cd::program::runCommandLine(argc, argv)) {
        return *exitCode;
    }
    cd::platform::returnFreedMemoryEarly();
    // Before Qt, which may switch a locale that is not UTF-8 to UTF-8.
    auto ansi = cd::platform::makeAnsiCodePage();
    QApplication app(argc, argv);
    cd::qt::quitOnTerminationSignal();
    std::setlocale(LC_NUMERIC, "C");  // libmpv needs it; Qt has set the rest from the environment

    cd::mpv::MpvVideoPlayer player;
    cd::DisplayProgram program(player, &player, std::move(ansi));

    program.window().showOnTop();
    try {
        runStartUp(program.display());
    } catch (...) {
        const auto module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        program.reporter().reportFatal(std::current_exception(), module.toStdU16String(),
                                       reinterpret_cast<std::uintptr_t>(&runStartUp));
        return 1;
    }
    program.scheduler().setRunning(true);
    return QApplication::exec();
}
