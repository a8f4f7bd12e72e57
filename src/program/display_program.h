#pragma once

#include <functional>
#include <memory>

#include "adapters/qt/display_window.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_picture_decoder.h"
#include "adapters/qt/qt_scheduler.h"
#include "adapters/qt/qt_screens.h"
#include "core/app/customer_display.h"
#include "core/framework/error_report.h"
#include "core/ports/ansi_code_page.h"
#include "core/ports/file_system.h"
#include "program/window_relay.h"

namespace cd {

// The display put together from the Linux adapters: the working directory's file system, the
// locale's code page, Qt's decoder, screens, scheduler and boxes, the core, and the window that
// shows its element tree. The program and the benchmarks build it the same way. Needs a
// QApplication; the player (and its frames, null without video) must outlive it. The code page
// is taken before the QApplication is made (see platform::makeAnsiCodePage); null: taken now.
class DisplayProgram {
  public:
    // files: another file system in place of the working directory's own; null: its own.
    DisplayProgram(VideoPlayer& player, qt::VideoFrames* frames,
                   std::unique_ptr<AnsiCodePage> ansi = nullptr,
                   std::unique_ptr<FileSystem> files = nullptr);
    ~DisplayProgram();
    DisplayProgram(const DisplayProgram&) = delete;
    DisplayProgram& operator=(const DisplayProgram&) = delete;

    CustomerDisplay& display() { return display_; }
    qt::DisplayWindow& window() { return window_; }
    qt::QtScheduler& scheduler() { return scheduler_; }
    ErrorReporter& reporter() { return reporter_; }

  private:
    qt::QtScheduler scheduler_;  // holds the timers back until start-up has finished
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<AnsiCodePage> ansi_;
    qt::QtPictureDecoder decoder_;
    qt::QtScreens screens_;
    WindowRelay relay_;
    qt::QtMessageBoxes boxes_;
    ErrorReporter reporter_;
    CustomerDisplay display_;
    qt::DisplayWindow window_;
};

}  // namespace cd
