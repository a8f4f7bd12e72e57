#include "program/check_command.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "adapters/mpv/mpv_video_player.h"
#include "adapters/platform_factory.h"
#include "adapters/posix/locale_code_page.h"
#include "adapters/qt/qt_picture_decoder.h"
#include "adapters/qt/qt_screens.h"
#include "program/check_facts.h"
#include "program/check_report.h"
#include "program/enter_directory.h"
#include "program/window_system_probe.h"

namespace cd::program {

int runCheck(const Invocation& invocation, int argc, char** argv) {
    const auto directory = enterDirectory(invocation.directory);
    if (!directory) {
        return 2;
    }
    // Without a window system Qt still decodes pictures, on its offscreen platform; the
    // monitors are then not asked.
    const bool canAsk = windowSystemReachable();
    if (!canAsk) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // libmpv needs it; Qt has set the rest from the environment

    const std::string codePage = posix::LocaleCodePage().codeset();
    auto files = platform::makeFileSystem();
    auto ansi = platform::makeAnsiCodePage();
    qt::QtPictureDecoder decoder;
    qt::QtScreens screens;
    mpv::MpvVideoPlayer player;

    const CheckFacts facts =
        gatherCheckFacts({*files, *ansi, decoder, player, canAsk ? &screens : nullptr}, *directory,
                         codePage, dropFileAccess("."));
    const std::string report = invocation.json ? checkReportJson(facts) : checkReportText(facts);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return facts.startFailures.empty() ? 0 : 1;
}

}  // namespace cd::program
