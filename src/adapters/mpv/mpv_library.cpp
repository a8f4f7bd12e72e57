#include "adapters/mpv/mpv_library.h"

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "adapters/mpv/mpv_library_os.h"

namespace cd::mpv {
namespace {

std::string versionText(unsigned long version) {
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xffff);
}

MpvLibrary load() {
    std::string failure;
    void* library = os::openMpvLibrary(failure);
    if (library == nullptr) {
        throw std::runtime_error(failure);
    }
    MpvLibrary api{};
    const auto find = [library]<typename F>(F& slot, const char* name) {
        const os::Function function = os::findFunction(library, name);
        if (function == nullptr) {
            throw std::runtime_error(std::string("libmpv has no ") + name);
        }
        slot = reinterpret_cast<F>(function);
    };
    find(api.clientApiVersion, "mpv_client_api_version");
    // Within one major version libmpv only adds; another major one may have changed anything.
    const unsigned long version = api.clientApiVersion();
    if (version >> 16 != MPV_CLIENT_API_VERSION >> 16) {
        throw std::runtime_error("libmpv has client API " + versionText(version) +
                                 ", this program was built for " +
                                 versionText(MPV_CLIENT_API_VERSION));
    }
    find(api.errorString, "mpv_error_string");
    find(api.create, "mpv_create");
    find(api.initialize, "mpv_initialize");
    find(api.terminateDestroy, "mpv_terminate_destroy");
    find(api.setOptionString, "mpv_set_option_string");
    find(api.observeProperty, "mpv_observe_property");
    find(api.command, "mpv_command");
    find(api.commandRet, "mpv_command_ret");
    find(api.getProperty, "mpv_get_property");
    find(api.setProperty, "mpv_set_property");
    find(api.freeNodeContents, "mpv_free_node_contents");
    find(api.waitEvent, "mpv_wait_event");
    find(api.setWakeupCallback, "mpv_set_wakeup_callback");
    find(api.renderContextCreate, "mpv_render_context_create");
    find(api.renderContextFree, "mpv_render_context_free");
    find(api.renderContextRender, "mpv_render_context_render");
    find(api.renderContextUpdate, "mpv_render_context_update");
    find(api.renderContextSetUpdateCallback, "mpv_render_context_set_update_callback");
    return api;
}

}  // namespace

const MpvLibrary& mpvLibrary() {
    static std::mutex mutex;
    static std::optional<MpvLibrary> loaded;
    std::lock_guard lock(mutex);
    if (!loaded) {
        loaded = load();
    }
    return *loaded;
}

}  // namespace cd::mpv
