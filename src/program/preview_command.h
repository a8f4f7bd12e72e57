#pragma once

#include "program/command_line.h"

namespace cd::program {

// --preview: starts the display on Qt's offscreen platform in the given working directory,
// hands it the receipt and product picture asked for, and saves the window's picture as PNG.
// Returns the exit code: 0 saved, 1 the display would not start or the file cannot be written,
// 2 the directory cannot be entered.
int runPreview(const Invocation& invocation, int argc, char** argv);

}  // namespace cd::program
