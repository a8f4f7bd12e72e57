#include "core/app/display_context.h"

namespace cd {

Form1::Form1(Scheduler& scheduler)
    : timer1(scheduler),
      timer2(scheduler),
      timer3(scheduler),
      timer4(scheduler, false),
      timer5(scheduler) {
    image3.setAlign(Align::Client);
    mediaPlayerControl1.setAlign(Align::Client);
}

}  // namespace cd
