#pragma once

#include <string>

namespace cd {

// Modal message boxes with an error icon and one OK button.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // Shows a box owned by the display window while it is active, else by the application, and
    // returns when it is dismissed. The event loop keeps running meanwhile (timers tick).
    // boxId names the box for setText while it is open.
    virtual void showModal(int boxId, const std::u16string& caption,
                           const std::u16string& text) = 0;
    // Replaces the text of box boxId if it is still open.
    virtual void setText(int boxId, const std::u16string& text) = 0;
};

}  // namespace cd
