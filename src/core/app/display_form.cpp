#include "core/app/display_context.h"

namespace cd {

DisplayForm::DisplayForm(Scheduler& scheduler)
    : slideshowTimer(scheduler),
      receiptPollTimer(scheduler),
      // Enabled with the default second, as designed: its first tick, one second after start,
      // loads the idle screen again; a receipt that comes first cancels it.
      idleReturnTimer(scheduler),
      videoLoopTimer(scheduler, false),
      productPollTimer(scheduler) {
    // The customer looks for the item just rung up: a long receipt shows its newest lines.
    itemsLabel.setOverflow(Overflow::ShowLastRows);
    background.setAlign(Align::Client);
    videoSurface.setAlign(Align::Client);
}

}  // namespace cd
