#include "fakes/fake_window.h"

namespace cd::test {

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

}  // namespace cd::test
