#pragma once

#include <vector>

#include "core/ports/screens.h"

namespace cd::test {

class FakeScreens : public Screens {
  public:
    explicit FakeScreens(std::vector<Rect> displays = {{0, 0, 1920, 1080}})
        : displays_(std::move(displays)) {}
    std::vector<Rect> displays() override { return displays_; }
    // The primary is the display at the desktop's origin, else the first.
    int primaryWidth() override;

  private:
    std::vector<Rect> displays_;
};

}  // namespace cd::test
