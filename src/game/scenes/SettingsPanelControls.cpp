/*
 * Fills the settings card with its controls and ties them to a GameSettingsManager.
 * settingsPanelControls creates the manager, gives it the two audio sources, then runs one helper
 * per section. Each helper builds its widgets, binds them to the manager by operation name, and
 * where the manager has to update them later stores them in its fields. Positions are worked out
 * by hand from the constants below, so a change to one section's size affects its neighbours.
 */
#include "game/scenes/SettingsPanelControls.h"

#include "game/scenes/SettingsRows.h"
#include "game/settings/GameSettingsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// Two columns with a margin on either side and the gap between them add up to 22 + 420 + 16 + 420
// + 22 = 900.
constexpr float kMargin = 22.0f;
constexpr float kColumn = 420.0f;
constexpr float kGap = 16.0f;
// The width left for a row inside a section, 388, with 16 free on both sides; rows start at x 16
// to match.
constexpr float kInner = kColumn - 32.0f;

// Places a box by its top left corner, measured from the parent's top left, so the sums in this
// file can be read as plain distances.
UiRectDef at(float x, float y, glm::vec2 size) {
    return {.anchor = {0, 0}, .pivot = {0, 0}, .position = {x, y}, .size = size};
}

// Lets the slider start at a middle position when there is no source to read from.
float volumeOf(const std::shared_ptr<audio::AudioSource>& source) {
    return source ? source->volume() : 0.5f;
}

void sound(Scene& scene, GameObject& card, GameSettingsManager& manager) {
    auto box = kit::section(scene, "soundSection", &card, at(kMargin, kPanelTop, {kColumn, 222}),
                            "SOUND", Icon::Music);
    // Row 0 starts 4 below the section's heading, and each further row lies one slider height plus
    // 4 lower.
    const auto row = [](int i) {
        return glm::vec2{
            16, kit::kSectionTop + 4 + static_cast<float>(i) * (kit::kSliderRowHeight + 4)};
    };
    // The starting value is read from the manager's source, so the sources have to be assigned
    // before this runs.
    manager.GameMusicSlider = kit::sliderRow(scene, box.get(), row(0), kInner,
                                             {.name = "GameMusicSlider",
                                              .label = "Music",
                                              .range = {0, 1},
                                              .value = volumeOf(manager.GameMusicAudioSource),
                                              .format = SliderValueLabel::percent,
                                              .fill = palette::yellow},
                                             manager, "GameMusicSoundChange");
    manager.ClickSlider = kit::sliderRow(scene, box.get(), row(1), kInner,
                                         {.name = "ClickSlider",
                                          .label = "Sounds",
                                          .range = {0, 1},
                                          .value = volumeOf(manager.ClickSoundAudioSource),
                                          .format = SliderValueLabel::percent,
                                          .fill = palette::teal},
                                         manager, "ClickSoundChange");
}

void graphics(Scene& scene, GameObject& card, GameSettingsManager& manager) {
    // The sound section is 222 high, so 234 leaves a gap of 12. This section ends at 234 + 142 =
    // 376, level with the controls section in the other column.
    auto box = kit::section(scene, "graphicsSection", &card,
                            at(kMargin, kPanelTop + 234, {kColumn, 142}), "GRAPHICS", Icon::Star);
    // Operation names are matched as text, so this string has to stay identical to the one the
    // manager registers.
    manager.graphicGlow =
        kit::choiceRow(scene, "graphics", box.get(), at(16, kit::kSectionTop + 2, {kInner, 84}),
                       {kit::Choice{"LOW", "plain, fastest"}, kit::Choice{"MEDIUM", "bushes, haze"},
                        kit::Choice{"HIGH", "+ shadows"}},
                       manager, "SetGrapghic", "graphicGlow");
}

void controls(Scene& scene, GameObject& card, GameSettingsManager& manager) {
    // The second column starts at 22 + 420 + 16 = 458.
    const float x = kMargin + kColumn + kGap;
    auto box = kit::section(scene, "controlsSection", &card, at(x, kPanelTop, {kColumn, 376}),
                            "CONTROLS", Icon::SteeringWheel);
    manager.controlsGlow =
        kit::controlModeRow(scene, box.get(), at(16, kit::kSectionTop + 6, {kInner, 150}), manager);
    // Below the heading the parts stack by fixed offsets: mode row 6 to 156, this hint 164 to 212,
    // the aids title 220 to 248 and the toggles 254 to 310. A longer hint has to fit its 48 or
    // push the rest down.
    kit::label(scene, "controlsHint", box.get(), at(16, kit::kSectionTop + 164, {kInner, 48}),
               TextDef{.text = "TILT steers with Q and E or the right stick. The arrow keys, A "
                               "and D and the left stick always steer.",
                       .size = 16,
                       .color = withAlpha(palette::white, 0.8f),
                       .align = Align::Left,
                       .valign = VAlign::Top,
                       .style = FontStyle::Regular,
                       .shadow = false,
                       .wrap = true});
    kit::label(scene, "aidsTitle", box.get(), at(16, kit::kSectionTop + 220, {kInner, 28}),
               TextDef{.text = "DRIVING AIDS",
                       .size = 18,
                       .color = palette::yellow,
                       .align = Align::Left,
                       .shadow = false});
    std::vector<std::string> labels;
    // Labels follow the order of kAids, so reordering that table also reorders the toggles.
    for (const auto& aid : DrivingAidChoices::kAids)
        labels.emplace_back(aid.label);
    const auto glows =
        kit::toggleRow(scene, "aids", box.get(), at(16, kit::kSectionTop + 254, {kInner, 56}),
                       labels, manager, "SetAid", "aidGlow");
    // std::copy doesn't check for room: aidGlows must hold at least as many entries as toggleRow
    // returns.
    std::copy(glows.begin(), glows.end(), manager.aidGlows.begin());
}

void saveAndCancel(Scene& scene, GameObject& card, GameSettingsManager& manager) {
    // The button row is 72 high and ends 22 above the card's lower edge.
    const float y = kSettingsPanelSize.y - 22 - 72;
    const float right = kSettingsPanelSize.x - kMargin;
    // SAVE takes the last 220 before the right margin, and CANCEL the 220 before that with 16
    // between, so it starts 456 left of the margin.
    kit::button(scene, "cancelSettingsButton", &card, at(right - 2 * 220 - 16, y, {220, 72}),
                kit::ButtonStyle{
                    .label = "CANCEL", .icon = Icon::Back, .color = palette::grey, .textSize = 26},
                manager, "CancelSettings");
    kit::button(scene, "saveSettingsButton", &card, at(right - 220, y, {220, 72}),
                kit::ButtonStyle{
                    .label = "SAVE", .icon = Icon::Check, .color = palette::green, .textSize = 26},
                manager, "SaveSettings");
    // The note starts at 26 and its width stops it 474 left of the right margin, 18 short of
    // CANCEL.
    kit::settingsNote(scene, "settingsNote", &card, at(kMargin + 4, y, {right - 2 * 220 - 60, 72}),
                      "Changes work at once. SAVE keeps them.");
}

}  // namespace

// The manager lives on the panel while the controls hang on the card. Either source may be null as
// far as the sliders' starting values go, since volumeOf supplies one.
std::shared_ptr<GameSettingsManager> settingsPanelControls(
    Scene& scene, GameObject& panel, GameObject& card,
    const std::shared_ptr<audio::AudioSource>& music,
    const std::shared_ptr<audio::AudioSource>& click) {
    auto manager = panel.add<GameSettingsManager>();
    manager->GameMusicAudioSource = music;
    manager->ClickSoundAudioSource = click;
    sound(scene, card, *manager);
    graphics(scene, card, *manager);
    controls(scene, card, *manager);
    saveAndCancel(scene, card, *manager);
    return manager;
}

}  // namespace game::layouts
