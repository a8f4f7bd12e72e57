#include "core/media/idle_video.h"

namespace cd {

void videoStartStep(DisplayContext& display) {
    if (display.state.settings.video != 1) {
        return;
    }
    VideoPlayer& player = display.ports.player;
    player.open(kIdleVideo);
    player.play();
    display.state.sostVideo = 1;
    display.form1.timer4.setEnabled(true);
}

void loopCheck(DisplayContext& display) {
    VideoPlayer& player = display.ports.player;
    const std::int64_t position = player.position();
    const std::int64_t duration = player.duration();
    if (position == duration && display.state.sostVideo == 1) {
        player.stop();
        player.setPosition(0);
        player.play();
    }
}

void stopIdleVideo(DisplayContext& display) {
    Form1& f = display.form1;
    display.ports.player.stop();
    f.mediaPlayerControl1.setVisible(false);
    display.state.sostVideo = 0;
    f.image1.repaint();
    f.image3.repaint();
    f.timer1.setEnabled(true);
}

void resumeIdleVideo(DisplayContext& display) {
    Form1& f = display.form1;
    display.ports.player.play();
    f.mediaPlayerControl1.setVisible(true);
    display.state.sostVideo = 1;
    f.timer1.setEnabled(false);
}

}  // namespace cd
