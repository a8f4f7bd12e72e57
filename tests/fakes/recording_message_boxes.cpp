#include "fakes/recording_message_boxes.h"

#include <algorithm>

namespace cd::test {

void RecordingMessageBoxes::showModal(int boxId, const std::u16string& caption,
                                      const std::u16string& text) {
    boxes.push_back({boxId, caption, text, true});
    const std::size_t index = boxes.size() - 1;
    ++nesting_;
    deepestNesting = std::max(deepestNesting, nesting_);
    if (whileOpen) {
        auto action = whileOpen;  // a nested box may run it again
        action();
    }
    --nesting_;
    boxes[index].open = false;
}

void RecordingMessageBoxes::setText(int boxId, const std::u16string& text) {
    for (auto& box : boxes) {
        if (box.id == boxId && box.open) {
            box.text = text;
        }
    }
}

}  // namespace cd::test
