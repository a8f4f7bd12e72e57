#include "program/display_program.h"

#include "adapters/platform_factory.h"

#include <utility>

namespace cd {

DisplayProgram::DisplayProgram(VideoPlayer& player, qt::VideoFrames* frames,
                               std::unique_ptr<AnsiCodePage> ansi,
                               std::unique_ptr<FileSystem> files)
    : files_(files ? std::move(files) : platform::makeFileSystem()),
      ansi_(ansi ? std::move(ansi) : platform::makeAnsiCodePage()),
      reporter_(boxes_),
      display_(Ports{scheduler_, *files_, *ansi_, decoder_, player, screens_, relay_}, reporter_),
      window_(display_.form().panel, frames) {
    if (frames != nullptr) {
        window_.setVideoSize([&player] { return player.videoSize(); });
    }
    relay_.bind(&window_);
    boxes_.setOwner(&window_);
}

DisplayProgram::~DisplayProgram() {
    // The window goes first; nothing may reach it through the core's port afterwards.
    relay_.bind(nullptr);
    boxes_.setOwner(nullptr);
}

}  // namespace cd
