#include "core/exchange/receipt_display.h"

#include "core/app/int32_arithmetic.h"
#include "core/exchange/drop_file.h"
#include "core/exchange/receipt_texts.h"
#include "core/framework/picture_loading.h"
#include "core/media/idle_video.h"

namespace cd {

namespace {

constexpr std::uint32_t kSummaryScreenMs = 15000;

void switchToSaleBackground(DisplayContext& display) {
    if (display.state.fon != 1) {
        return;
    }
    try {
        loadPicture(display.ports.fs, display.ports.decoder, display.form1.image3, kSaleBackground);
        display.state.fon = 2;
    } catch (...) {
        // Without bg2.jpg the sale is still shown, on the idle background; fon stays 1 so
        // that the next file tries again.
    }
}

void showReceipt(DisplayContext& display, const std::vector<std::u16string>& lines) {
    Form1& f = display.form1;
    const std::size_t n = lines.size();
    if (display.state.settings.video == 1 && display.state.sostVideo == 1) {
        stopIdleVideo(display);
    }
    f.timer3.setEnabled(false);
    f.label3.setText(joinPrefixed(lines, 0, n - 1, u"\r\n"));
    f.label4.setText(lines[n - 1]);
}

void showBareMarker(DisplayContext& display) {
    Form1& f = display.form1;
    if (display.state.settings.video == 1 && display.state.sostVideo == 0) {
        resumeIdleVideo(display);
    }
    f.label3.setText({});
    f.label4.setText({});
    f.label5.setText({});
}

void showSummary(DisplayContext& display, const std::vector<std::u16string>& lines) {
    Form1& f = display.form1;
    const std::size_t n = lines.size();
    std::u16string summary = joinPrefixed(lines, 1, n - 1, u"\r");
    f.label3.setText({});
    if (n > 2) {
        f.label4.setY(wrap32(std::int64_t{display.state.hig} - 200));
    }
    f.label5.setText(std::move(summary));
    f.label4.setText(lines[n - 1]);
    f.timer3.setInterval(kSummaryScreenMs);
    f.timer3.setEnabled(true);
}

void displayStep(DisplayContext& display, std::optional<FileIdentity>& read) {
    Form1& f = display.form1;
    const DisplayState& state = display.state;
    const bool reklama = state.settings.reklama == 1;

    switchToSaleBackground(display);
    SharedRead file = display.ports.fs.readShared(kReceiptFile);
    read = file.identity;
    f.memo3.loadFromBytes(file.bytes, display.ports.ansi);
    const std::size_t n = f.memo3.count();
    f.image1.setVisible(reklama);
    f.label4.setY(wrap32(std::int64_t{state.hig} - 100));
    f.label3.setY(30);
    f.label4.setX(reklama ? wrap32(std::int64_t{half(state.wid)} + 30) : 70);
    if (n == 0) {
        return;
    }
    const auto& lines = f.memo3.lines();
    if (!isSummaryMarker(lines[0])) {
        showReceipt(display, lines);
    } else if (n == 1) {
        showBareMarker(display);
    } else {
        showSummary(display, lines);
    }
    f.memo3.clear();
}

}  // namespace

void pollReceiptFile(DisplayContext& display) {
    pollDropFile(display.ports.fs, kReceiptFile, [&] { Vivod(display); });
}

void Vivod(DisplayContext& display) {
    runDropFileProcedure(display.ports.fs, kReceiptFile,
                         [&](std::optional<FileIdentity>& read) { displayStep(display, read); });
}

void backToIdle(DisplayContext& display) {
    Form1& f = display.form1;
    loadPicture(display.ports.fs, display.ports.decoder, f.image3, kIdleBackground);
    display.state.fon = 1;
    f.image1.setVisible(false);
    f.label3.setText({});
    f.label4.setText({});
    f.label5.setText({});
    f.timer3.setEnabled(false);
}

}  // namespace cd
