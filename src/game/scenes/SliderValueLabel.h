// Shows a slider's value in the text on its own object, in the setting's unit
// ("250 m", "3.5", "80 %"), rewritten the moment the value changes; a label on a
// hidden panel catches up when the panel shows.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class SliderValueLabel : public platform::Component {
public:
    using Format = std::function<std::string(float)>;

    SliderValueLabel(std::shared_ptr<platform::ui::Slider> slider, Format format);

    void onCreate() override;
    void onActivate() override { show(); }

    // The texts of the settings' units.
    static std::string percent(float value);     // 0..1 as "80 %"
    static std::string metres(float value);      // "250 m"
    static std::string oneDecimal(float value);  // "3.5"

private:
    void show();
    std::shared_ptr<platform::ui::Slider> slider_;
    Format format_;
    std::optional<float> shown_;
};

}  // namespace game
