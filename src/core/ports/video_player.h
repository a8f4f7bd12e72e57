#pragma once

#include <cstdint>
#include <string>

#include "core/framework/geometry.h"

namespace cd {

// The idle video's player. Positions and lengths are in 100-nanosecond units.
class VideoPlayer {
  public:
    virtual ~VideoPlayer() = default;
    // Opens path (relative to the working directory), closing any file opened before; the video
    // then stands paused at its start. Throws mediaError("File not found") for a missing file and
    // mediaError("Unsupported media file <name without folder>") for one it cannot play.
    virtual void open(const std::u16string& path) = 0;
    // Plays from the current position; nothing without a file.
    virtual void play() = 0;
    // Halts and keeps the position; nothing without a file.
    virtual void stop() = 0;
    // Moves the position; nothing without a file.
    virtual void setPosition(std::int64_t position) = 0;
    // Current position; exactly duration() from the end on, until the position is set again.
    // 0 without a file.
    virtual std::int64_t position() = 0;
    // Length of the opened video; 0 without a file.
    virtual std::int64_t duration() = 0;
    // The video's own size in pixels; 0 x 0 without a file.
    virtual Size videoSize() = 0;
};

}  // namespace cd
