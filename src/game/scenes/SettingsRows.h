// The parts the two settings screens are made of: titled sections, sliders with
// their value shown, rows of three choices with their highlights, rows of switches, and the three
// control modes as pictures of what each puts on screen.
#pragma once

#include "game/scenes/Kit.h"
#include "game/scenes/SliderValueLabel.h"
#include "game/settings/Selection.h"
#include "game/settings/SettingsWidgets.h"
#include "platform/ui/Slider.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game::kit {

// A soft box with an icon and a title at its top; what goes in it starts at
// kSectionTop.
inline constexpr float kSectionTop = 50.0f;
ObjectPtr section(platform::Scene& scene, std::string name, platform::GameObject* parent,
                  ui::UiRectDef rect, const std::string& title, ui::Icon icon);

// A small left-aligned note in the settings' muted white, wrapped to its rect.
std::shared_ptr<ui::Text> settingsNote(platform::Scene& scene, std::string name,
                                       platform::GameObject* parent, ui::UiRectDef rect,
                                       std::string text, float size = 18.0f);

struct SliderRowDef {
    std::string name;  // the slider's object: the controller's field
    std::string label;
    SliderRange range;
    float value;
    SliderValueLabel::Format format;
    ui::Color fill = ui::palette::orange;
};
// The label and the value on one line, the slider under them; kSliderRowHeight tall.
inline constexpr float kSliderRowHeight = 80.0f;
std::shared_ptr<ui::Slider> sliderRow(platform::Scene& scene, platform::GameObject* parent,
                                      glm::vec2 position, float width, const SliderRowDef& def,
                                      platform::Component& target, std::string operation);

struct Choice {
    std::string label;
    std::string detail;
};
// Three buttons side by side, bound to the operation with 0, 1 and 2; each holds
// its highlight, named glowName plus its 1-based position (hidden).
selection::Highlights choiceRow(platform::Scene& scene, const std::string& name,
                                platform::GameObject* parent, ui::UiRectDef rect,
                                const std::array<Choice, 3>& choices, platform::Component& target,
                                const std::string& operation, const std::string& glowName);

// Buttons side by side that each switch something on or off, bound to the
// operation with their index; each holds its highlight (shown while on), named
// glowName plus its 1-based position.
std::vector<ObjectPtr> toggleRow(platform::Scene& scene, const std::string& name,
                                 platform::GameObject* parent, ui::UiRectDef rect,
                                 const std::vector<std::string>& labels,
                                 platform::Component& target, const std::string& operation,
                                 const std::string& glowName);

// The three control modes as pictures, bound to SetControls 0..2, highlights
// named controlsGlow1..3.
selection::Highlights controlModeRow(platform::Scene& scene, platform::GameObject* parent,
                                     ui::UiRectDef rect, platform::Component& target);

}  // namespace game::kit
