#include "adapters/mpv/audio_outputs.h"

namespace cd::mpv {

const char* audioOutputs() {
    return "wasapi";
}

}  // namespace cd::mpv
