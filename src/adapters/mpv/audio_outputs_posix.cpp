#include "adapters/mpv/audio_outputs.h"

namespace cd::mpv {

// The sound systems of a Linux desktop. libmpv would go on to JACK and SDL, which only add to the
// start-up time of a till without sound (and SDL's leaks trip the leak checker).
const char* audioOutputs() {
    return "pipewire,pulse,alsa";
}

}  // namespace cd::mpv
