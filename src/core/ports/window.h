#pragma once

#include "core/framework/geometry.h"

namespace cd {

// The display window, already shown (borderless, on top, maximized) when the core starts.
class Window {
  public:
    virtual ~Window() = default;
    // Left edge in desktop pixels; takes effect at once.
    virtual void setLeft(int x) = 0;
    // Height, then width, in pixels; any value, negative included, must be survived.
    virtual void setHeight(int height) = 0;
    virtual void setWidth(int width) = 0;
    // Takes the program off the taskbar and out of the window switcher; the window stays on top.
    virtual void hideFromTaskbar() = 0;
    // Marks a rectangle (window coordinates) for redrawing at the next paint.
    virtual void invalidate(const Rect& area) = 0;
};

}  // namespace cd
