#pragma once

#include "core/app/display_context.h"

namespace cd {

// Sizes (1..512), colours from the colour codes and the family from the settings; summaryLabel
// keeps size 12 and black.
void styleTexts(DisplayForm& form, const Settings& settings);

// Side picture and texts placed from the window size.
void startupLayout(DisplayForm& form, const DisplayState& state);

}  // namespace cd
