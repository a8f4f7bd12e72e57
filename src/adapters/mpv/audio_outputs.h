#pragma once

namespace cd::mpv {

// libmpv's audio outputs to try, in order (its "ao" option); empty: libmpv's own list.
const char* audioOutputs();

}  // namespace cd::mpv
