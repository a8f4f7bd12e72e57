#include "core/media/idle_video.h"

namespace cd {

void videoStartStep(DisplayContext& display) {
    if (display.state.settings.idleVideo != 1) {
        return;
    }
    VideoPlayer& player = display.ports.player;
    player.open(kIdleVideo);
    player.play();
    display.state.videoShown = true;
    display.form.videoLoopTimer.setEnabled(true);
}

void checkVideoLoop(DisplayContext& display) {
    VideoPlayer& player = display.ports.player;
    const std::int64_t position = player.position();
    const std::int64_t duration = player.duration();
    if (position == duration && display.state.videoShown) {
        player.stop();
        player.setPosition(0);
        player.play();
    }
}

void stopIdleVideo(DisplayContext& display) {
    DisplayForm& f = display.form;
    display.ports.player.stop();
    f.videoSurface.setVisible(false);
    display.state.videoShown = false;
    f.sidePicture.repaint();
    f.background.repaint();
    f.slideshowTimer.setEnabled(true);
}

void resumeIdleVideo(DisplayContext& display) {
    DisplayForm& f = display.form;
    display.ports.player.play();
    f.videoSurface.setVisible(true);
    display.state.videoShown = true;
    f.slideshowTimer.setEnabled(false);
}

}  // namespace cd
