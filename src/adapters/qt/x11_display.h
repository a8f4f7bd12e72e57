#pragma once

// Qt before Xlib: Xlib's macros (None, Bool, Status...) break Qt's headers.
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace cd::qt::window_system {

// Qt's own Xlib connection, or null when the application does not run on X11.
inline Display* x11Display() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace cd::qt::window_system
