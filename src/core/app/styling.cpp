#include "core/app/styling.h"

#include <algorithm>

#include "core/app/int32_arithmetic.h"
#include "core/config/colour_codes.h"

namespace cd {

namespace {

double clampedFontSize(std::int32_t size) {
    return std::clamp(size, 1, 512);
}

}  // namespace

void clearTextStyles(Form1& form1) {
    form1.label3.clearStyledSettings();
    form1.label4.clearStyledSettings();
    form1.label5.clearStyledSettings();
}

void styleTexts(Form1& form1, const Settings& settings) {
    form1.label4.setFontSize(clampedFontSize(settings.sizeItogo));
    form1.label3.setFontSize(clampedFontSize(settings.sizeText));
    if (const auto colour = colourForCode(settings.colorText)) {
        form1.label3.setColor(*colour);
    }
    if (const auto colour = colourForCode(settings.colorItogo)) {
        form1.label4.setColor(*colour);
    }
    if (settings.nameFont != u"1") {
        form1.label3.setFontFamily(settings.nameFont);
        form1.label4.setFontFamily(settings.nameFont);
        form1.label5.setFontFamily(settings.nameFont);
    }
}

void startupLayout(Form1& form1, const DisplayState& state) {
    const bool reklama = state.settings.reklama == 1;
    const std::int32_t h = half(state.wid);
    const std::int32_t textX = reklama ? wrap32(std::int64_t{h} + 30) : 70;
    if (!reklama) {
        form1.image1.setVisible(false);
    }
    form1.image1.setHeight(state.hig);
    form1.image1.setWidth(h);
    form1.image1.setY(0);
    form1.image1.setX(0);
    form1.image1.setAlign(Align::Vertical);
    form1.label3.setY(30);
    form1.label4.setWidth(wrap32(std::int64_t{h} - 30));
    form1.label3.setWidth(wrap32(std::int64_t{h} - 30));
    form1.label3.setX(textX);
    form1.label3.setHeight(wrap32(std::int64_t{state.hig} - 120));
    form1.label4.setY(wrap32(std::int64_t{state.hig} - 100));
    form1.label4.setX(textX);
    form1.label5.setY(wrap32(std::int64_t{state.hig} - 170));
    form1.label5.setX(wrap32(std::int64_t{h} + 30));
}

}  // namespace cd
