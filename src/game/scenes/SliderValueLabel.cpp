/*
 * Turns a slider's value into text through a format function, on each change and each activation,
 * and skips the write when the value is already shown.
 */
#include "game/scenes/SliderValueLabel.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

SliderValueLabel::SliderValueLabel(std::shared_ptr<platform::ui::Slider> slider, Format format)
    : slider_(std::move(slider)), format_(std::move(format)) {
}

void SliderValueLabel::onCreate() {
    if (slider_) keep(slider_->onValueChanged.connect([this] { show(); }));
}

void SliderValueLabel::show() {
    if (!slider_ || !format_) return;
    const float value = slider_->value();
    // An empty shown_ equals no float, so the first call gets past this.
    if (shown_ == value) return;
    if (auto* text = gameObject().get<platform::ui::Text>()) text->setText(format_(value));
    shown_ = value;
}

std::string SliderValueLabel::percent(float value) {
    // Rounds instead of cutting off: 0.796 gives 80 %, not 79 %.
    return fmt::format("{} %", static_cast<int>(std::lround(value * 100.0f)));
}

std::string SliderValueLabel::metres(float value) {
    return fmt::format("{} m", static_cast<int>(std::lround(value)));
}

std::string SliderValueLabel::oneDecimal(float value) {
    return fmt::format("{:.1f}", value);
}

}  // namespace game
