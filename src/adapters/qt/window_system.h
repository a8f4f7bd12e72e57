#pragma once

#include <cstdint>
#include <memory>

// What the display window needs from the window system beyond Qt. One implementation per OS
// (taskbar_x11.cpp, screen_awake_x11.cpp).
namespace cd::qt::window_system {

// Takes the program off the taskbar and out of the window switcher and keeps the window above
// others. nativeWindow is QWidget::winId() of the shown window. Does nothing when the window
// system is not the one this file was built for (Qt's offscreen platform, for instance).
void hideFromTaskbar(std::uintptr_t nativeWindow);

// Keeps the screen saver and display power saving away while it lives.
class ScreenAwake {
  public:
    virtual ~ScreenAwake() = default;
};
std::unique_ptr<ScreenAwake> keepScreenAwake();

}  // namespace cd::qt::window_system
