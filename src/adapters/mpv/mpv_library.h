#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

namespace cd::mpv {

// The libmpv functions the player uses. The program does not link libmpv: it is loaded at the
// first video opened, so that a display without a video neither maps its ~190 libraries nor
// pays for their start-up. The types come from libmpv's headers.
struct MpvLibrary {
    decltype(&::mpv_client_api_version) clientApiVersion;
    decltype(&::mpv_error_string) errorString;
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_observe_property) observeProperty;
    decltype(&::mpv_command) command;
    decltype(&::mpv_command_ret) commandRet;
    decltype(&::mpv_get_property) getProperty;
    decltype(&::mpv_set_property) setProperty;
    decltype(&::mpv_free_node_contents) freeNodeContents;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_render_context_create) renderContextCreate;
    decltype(&::mpv_render_context_free) renderContextFree;
    decltype(&::mpv_render_context_render) renderContextRender;
    decltype(&::mpv_render_context_update) renderContextUpdate;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
};

// Loads libmpv on the first call (any thread) and returns its functions; it stays loaded for
// the rest of the process. Throws std::runtime_error saying why when the library is missing,
// lacks a function, or has another major client API version than the headers built against;
// the next call tries again.
const MpvLibrary& mpvLibrary();

}  // namespace cd::mpv
