#include "fakes/fake_window.h"

namespace cd::test {

void FakeWindow::setDisplay(std::size_t index) {
    display = index;
    log("window.display=" + std::to_string(index));
}

void FakeWindow::setLeft(int x) {
    geometry.x = x;
    log("window.left=" + std::to_string(x));
}

void FakeWindow::setHeight(int height) {
    geometry.height = height;
    log("window.height=" + std::to_string(height));
}

void FakeWindow::setWidth(int width) {
    geometry.width = width;
    log("window.width=" + std::to_string(width));
}

void FakeWindow::hideFromTaskbar() {
    offTaskbar = true;
    log("window.hideFromTaskbar");
}

void FakeWindow::setShown(bool show) {
    shown = show;
    log(show ? "window.show" : "window.hide");
}

}  // namespace cd::test
