#include "core/app/window_placement.h"

namespace cd {

void placeWindow(DisplayContext& display, const WindowPlacement& placement) {
    Window& window = display.ports.window;
    DisplayState& state = display.state;

    window.setDisplay(placement.display);
    if (placement.left) {
        window.setLeft(*placement.left);
    }
    state.width = placement.width;
    state.height = placement.height;
    window.setHeight(state.height);
    window.setWidth(state.width);
    display.form.panel.setPanelHeight(state.height);
    display.form.panel.setPanelWidth(state.width);
}

}  // namespace cd
