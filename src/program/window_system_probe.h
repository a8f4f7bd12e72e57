#pragma once

namespace cd::program {

// True when Qt would find a window system to ask for the monitors: QT_QPA_PLATFORM names one,
// a Wayland socket is named, or the X server that DISPLAY names answers. Qt itself aborts the
// process when it cannot connect, so this asks first.
bool windowSystemReachable();

}  // namespace cd::program
