#pragma once

#include "core/ports/screens.h"

namespace cd::windows {

// The monitors in the order EnumDisplayMonitors gives them, each with its full bounds (the
// taskbar's area included), and the primary monitor's width (SM_CXSCREEN).
class WinScreens final : public cd::Screens {
  public:
    std::vector<Rect> displays() override;
    int primaryWidth() override;
};

}  // namespace cd::windows
