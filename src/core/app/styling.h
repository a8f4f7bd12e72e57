#pragma once

#include "core/app/display_context.h"

namespace cd {

// The three texts stop taking their look from the visual style.
void clearTextStyles(Form1& form1);
// Sizes (1..512), colours from the colour codes and the family from the settings; Label5 keeps
// size 12 and black.
void styleTexts(Form1& form1, const Settings& settings);

// Side picture and texts placed from the window size.
void startupLayout(Form1& form1, const DisplayState& state);

}  // namespace cd
