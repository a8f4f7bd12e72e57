#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ports/message_boxes.h"

namespace cd::test {

// Records every box. A box "stays open" while whileOpen runs (a test can tick timers there, as
// the nested event loop of a real box does); then it is dismissed.
class RecordingMessageBoxes : public MessageBoxes {
  public:
    struct Box {
        int id;
        std::u16string caption;
        std::u16string text;  // the latest text, after setText
        bool open;
    };

    void showModal(int boxId, const std::u16string& caption, const std::u16string& text) override;
    void setText(int boxId, const std::u16string& text) override;

    std::vector<Box> boxes;
    std::function<void()> whileOpen;
    int deepestNesting = 0;

  private:
    int nesting_ = 0;
};

}  // namespace cd::test
