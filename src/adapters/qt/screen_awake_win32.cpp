// Keeps a Windows display on: the execution state of the GUI thread asks for display and system.
#include "adapters/qt/window_system.h"

#include <windows.h>

namespace cd::qt::window_system {
namespace {

class DisplayRequired final : public ScreenAwake {
  public:
    DisplayRequired() {
        SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    }
    ~DisplayRequired() override { SetThreadExecutionState(ES_CONTINUOUS); }
};

}  // namespace

std::unique_ptr<ScreenAwake> keepScreenAwake() {
    return std::make_unique<DisplayRequired>();
}

}  // namespace cd::qt::window_system
