#pragma once

namespace cd::qt {

// Makes SIGTERM (what a service manager sends to stop the display) end the event loop, so that
// main returns 0 and everything is undone on the way out (the screen saver settings among it),
// instead of the process being killed where it stands. Call once the QApplication exists.
void quitOnTerminationSignal();

}  // namespace cd::qt
