#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/config/settings.h"
#include "core/framework/form.h"
#include "core/framework/line_list.h"
#include "core/framework/timer.h"
#include "core/ports/ansi_code_page.h"
#include "core/ports/file_system.h"
#include "core/ports/picture_decoder.h"
#include "core/ports/scheduler.h"
#include "core/ports/screens.h"
#include "core/ports/video_player.h"
#include "core/ports/window.h"

namespace cd {

// What the display needs from the outside world.
struct Ports {
    Scheduler& scheduler;
    FileSystem& fs;
    AnsiCodePage& ansi;
    PictureDecoder& decoder;
    VideoPlayer& player;
    Screens& screens;
    Window& window;
};

// The main window as designed: its elements in their order of drawing and its timers, in the
// state they have when the window is created. The timers start counting here.
struct Form1 {
    explicit Form1(Scheduler& scheduler);

    Form form{{800, 600}};  // the panel that fills the window
    LineList memo;          // Settings.ini
    LineList memo1;         // slideshow names
    PictureElement image3{form, "Image3", {0, 0, 800, 600}};
    LabelElement label3{form, "Label3", {344, 16, 120, 16}, VerticalAlignment::Top};
    LabelElement label4{form, "Label4", {312, 400, 457, 73}};
    PictureElement image1{form, "Image1", {24, 8, 305, 457}};
    LabelElement label5{form, "Label5", {360, 368, 425, 17}};
    VideoSurfaceElement mediaPlayerControl1{form, "MediaPlayerControl1", {0, 0, 800, 600}};
    LineList memo3;  // vivod.txt
    Timer timer1;
    Timer timer2;
    Timer timer3;
    Timer timer4;
    LineList memo4;  // tovar.txt
    Timer timer5;
};

// The process-wide display state, all zero at start.
struct DisplayState {
    static constexpr std::size_t kSlideshowSlots = 101;

    std::int32_t wid = 0;
    std::int32_t hig = 0;
    std::int32_t fon = 0;        // 1: bg.jpg in Image3, 2: bg2.jpg
    std::int32_t sostVideo = 0;  // 1 while the idle video plays and is shown
    std::int32_t i1 = 0;         // slideshow slot shown by the next tick
    std::int32_t n = 0;          // slideshow pictures
    std::int32_t interval = 0;   // slideshow seconds
    std::array<std::u16string, kSlideshowSlots> mass;
    Settings settings;
};

struct DisplayContext {
    DisplayContext(const Ports& ports_) : ports(ports_), form1(ports_.scheduler) {}

    Ports ports;
    Form1 form1;
    DisplayState state;
};

}  // namespace cd
