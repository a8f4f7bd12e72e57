// The composition root: builds the adapters and the display, shows the window, runs the
// start-up sequence, then the event loop.
#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstdint>
#include <utility>

#include "adapters/mpv/mpv_video_player.h"
#include "adapters/platform_factory.h"
#include "adapters/qt/qt_journal.h"
#include "adapters/qt/termination_signal.h"
#include "core/framework/service_log.h"
#include "program/display_program.h"
#include "program/run_command_line.h"

namespace {

// Its address stands for "where" in the fatal report.
void runStartUp(cd::CustomerDisplay& display) {
    display.startUp();
}

}  // namespace

int main(int argc, char** argv) {
    const cd::program::Invocation invocation = cd::program::readCommandLine(argc, argv);
    if (const auto exitCode = cd::program::runCommandLine(invocation, argc, argv)) {
        return *exitCode;
    }
    // First, so that the code page found next is in the journal too.
    cd::qt::QtJournal journal(invocation.journal);
    const cd::JournalInstallation journalInstalled(journal);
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
