// Taskbar step on Windows: the window becomes a tool window, which has no taskbar button and no
// entry in the window switcher; its stay-on-top state is left as it is.
#include "adapters/qt/window_system.h"

#include <windows.h>

namespace cd::qt::window_system {

void hideFromTaskbar(std::uintptr_t nativeWindow) {
    const auto window = reinterpret_cast<HWND>(nativeWindow);
    if (window == nullptr || !IsWindow(window)) {
        return;
    }
    // A hidden owner window would carry the program's button: hide it as well.
    if (const HWND owner = GetWindow(window, GW_OWNER); owner != nullptr) {
        ShowWindow(owner, SW_HIDE);
    }
    // The shell re-reads the style of a visible window only when it is shown again.
    const bool wasVisible = IsWindowVisible(window) != FALSE;
    if (wasVisible) {
        ShowWindow(window, SW_HIDE);
    }
    const LONG style = GetWindowLongW(window, GWL_EXSTYLE);
    SetWindowLongW(
        window, GWL_EXSTYLE,
        (style & ~static_cast<LONG>(WS_EX_APPWINDOW)) | static_cast<LONG>(WS_EX_TOOLWINDOW));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (wasVisible) {
        ShowWindow(window, SW_SHOWNA);
    }
}

}  // namespace cd::qt::window_system
