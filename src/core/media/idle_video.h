#pragma once

#include "core/app/display_context.h"

namespace cd {

inline const std::u16string kIdleVideo = u"1.AVI";

// Opens and plays 1.AVI when Video = 1; throws when it cannot be opened.
void videoStartStep(DisplayContext& display);
// videoLoopTimer's tick: a video standing at its end starts again from the beginning.
void checkVideoLoop(DisplayContext& display);
// A receipt hides the video and lets the slideshow run.
void stopIdleVideo(DisplayContext& display);
// A bare marker brings the video back from where it stopped and rests the slideshow.
void resumeIdleVideo(DisplayContext& display);

}  // namespace cd
