#include "adapters/qt/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace cd::qt {
namespace {

QString boxText(const std::u16string& text) {
    QString result = QString::fromStdU16String(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

}  // namespace

void QtMessageBoxes::showModal(int boxId, const std::u16string& caption,
                               const std::u16string& text) {
    QWidget* parent = owner_ && QApplication::activeWindow() == owner_ ? owner_.data() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdU16String(caption), boxText(text),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The display window stays on top; the box must come above it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setDefaultButton(QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });

    const auto previous = open_.find(boxId);
    QMessageBox* const hidden = previous != open_.end() ? previous->second : nullptr;
    open_[boxId] = &box;
    box.exec();
    if (hidden != nullptr) {
        open_[boxId] = hidden;
    } else {
        open_.erase(boxId);
    }
}

void QtMessageBoxes::setText(int boxId, const std::u16string& text) {
    if (const auto open = open_.find(boxId); open != open_.end()) {
        open->second->setText(boxText(text));
    }
}

}  // namespace cd::qt
