// Taskbar step on X11: the EWMH window states "above", "skip taskbar" and "skip pager".
#include "adapters/qt/window_system.h"
#include "adapters/qt/x11_display.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <vector>

namespace cd::qt::window_system {
namespace {

constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

// A mapped window asks the window manager, through the root window, as EWMH prescribes.
void askWindowManager(Display* display, ::Window window, ::Window root, Atom state, Atom first,
                      Atom second) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = kNetWmStateAdd;
    event.xclient.data.l[1] = static_cast<long>(first);
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = kSourceApplication;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// An unmapped window carries the states in its property; the window manager reads it on map.
void addToProperty(Display* display, ::Window window, Atom state, const std::array<Atom, 3>& add) {
    std::vector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands 32-bit properties over as an array of long.
            const auto* values = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                atoms.push_back(static_cast<Atom>(values[i]));
            }
        }
        XFree(data);
    }
    for (const Atom atom : add) {
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) {
            atoms.push_back(atom);
        }
    }
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

}  // namespace

void hideFromTaskbar(std::uintptr_t nativeWindow) {
    Display* display = x11Display();
    if (display == nullptr || nativeWindow == 0) {
        return;
    }
    const auto window = static_cast<::Window>(nativeWindow);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const std::array<Atom, 3> states{XInternAtom(display, "_NET_WM_STATE_ABOVE", False),
                                     XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                                     XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return;
    }
    if (attributes.map_state == IsUnmapped) {
        addToProperty(display, window, state, states);
    } else {
        // One message carries at most two states.
        askWindowManager(display, window, attributes.root, state, states[0], states[1]);
        askWindowManager(display, window, attributes.root, state, states[2], None);
    }
    XFlush(display);
}

}  // namespace cd::qt::window_system
