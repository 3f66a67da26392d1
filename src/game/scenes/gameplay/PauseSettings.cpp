// The level's settings on the pause card, in four sections: controls (the three
// modes as pictures and the three steering sliders), difficulty (the expertise),
// display (dashboard size, view distance) and sound (music), with save and cancel
// under them. Every slider starts at the value in force when the level is built
// (the camera's far clip, the buttons' scale, the package's values), so a slider
// that is positioned and does not move leaves nothing out of step.
#include "game/play/UIManager.h"
#include "game/scenes/SettingsRows.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "game/settings/PauseFunc.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

constexpr float kLeft = 328.0f;    // the right area's left edge on the card
// Column 0 covers 328 to 752 and column 1 covers 768 to 1192 on the card. A change to this width
// has to be matched by the card's width in buildPausePanel().
constexpr float kColumn = 424.0f;  // each of its two columns
constexpr float kGap = 16.0f;
// Leaves 16 free on either side of a section's content, the same 16 that row() and the sections
// use as their left offset; the two have to change together.
constexpr float kInner = kColumn - 32.0f;

// Works only once the record has its camera. Without a camera object or a Camera on it, the slider
// falls back to the far end of its range instead of failing.
float farClipOf(const UIManager& hud) {
    const auto* camera = hud.mainCam ? hud.mainCam->get<render::Camera>() : nullptr;
    return camera ? camera->farClipDistance() : SettingsWidgets::kViewDistance.max;
}

// The column is a factor, 0 for left and 1 for right: column 1 gives 328 + 1 * 440 = 768. The top
// is measured on the card, so each caller has to keep clear of the section above it.
kit::ObjectPtr sectionAt(Parts& parts, GameObject& card, const std::string& name, float column,
                         float top, float height, const std::string& title, Icon icon) {
    return kit::section(parts.scene, name, &card,
                        {.anchor = {0, 0},
                         .pivot = {0, 0},
                         .position = {kLeft + column * (kColumn + kGap), top},
                         .size = {kColumn, height}},
                        title, icon);
}

// Position inside a section, not on the card. Rows are one slider row plus 4 apart, so index 1
// lies kSliderRowHeight + 4 below index 0.
glm::vec2 row(int index) {
    return {16.0f,
            kit::kSectionTop + 4.0f + static_cast<float>(index) * (kit::kSliderRowHeight + 4.0f)};
}

void controls(Parts& parts, GameObject& card, PauseFunc& pause, SettingsWidgets& w) {
    auto box =
        sectionAt(parts, card, "controlsSection", 0, 20, 534, "CONTROLS", Icon::SteeringWheel);
    w.controlsGlow = kit::controlModeRow(parts.scene, box.get(),
                                         {.anchor = {0, 0},
                                          .pivot = {0, 0},
                                          .position = {16, kit::kSectionTop + 6},
                                          .size = {kInner, 136}},
                                         pause);
    // The sliders below start from these values, so they show what the vehicle package holds when
    // the panel is built.
    const auto& package = vehicle::VehicleController::settings(parts.scene.engine());
    const auto slider = [&](int index, kit::SliderRowDef def, const char* op) {
        glm::vec2 at = row(index);
        // Makes room for the picture row above. That row starts at kSectionTop + 6 and is 136
        // high, so it ends at kSectionTop + 142; slider 0 lands at kSectionTop + 4 + 150, which
        // leaves 12 between them. A taller picture row needs a larger shift.
        at.y += 150.0f;
        return kit::sliderRow(parts.scene, box.get(), at, kInner, def, pause, op);
    };
    w.tiltSensitivity = slider(0,
                               {.name = "tiltSensitivity",
                                .label = "Tilt sensitivity",
                                .range = SettingsWidgets::kTilt,
                                .value = package.tiltSensitivity,
                                .format = SliderValueLabel::oneDecimal,
                                .fill = palette::teal},
                               "TiltChange");
    w.arrowSensitivity = slider(1,
                                {.name = "arrowSensitivity",
                                 .label = "Arrow sensitivity",
                                 .range = SettingsWidgets::kArrow,
                                 .value = package.buttonSensitivity,
                                 .format = SliderValueLabel::oneDecimal,
                                 .fill = palette::blue},
                                "ArrowChange");
    w.ControlsGranvity = slider(2,
                                {.name = "ControlsGranvity",
                                 .label = "Control gravity",
                                 .range = SettingsWidgets::kGravity,
                                 .value = package.buttonGravity,
                                 .format = SliderValueLabel::oneDecimal,
                                 .fill = palette::purple},
                                "GravityChange");
    // Anchored to the bottom of the section, with its lower edge 12 above it, so it does not move
    // with the sliders. A fourth slider would have to fit above it.
    kit::settingsNote(
        parts.scene, "controlsHint", box.get(),
        {.anchor = {0, 1}, .pivot = {0, 1}, .position = {16, -12}, .size = {kInner, 48}},
        "Gravity: how fast the steering returns when you let go. "
        "Keyboard and gamepad always steer too.",
        16.0f);
}

// The captions are fixed text: the numbers 3, 2 and 1 are written out here and are not read from
// the rule that counts collisions, so a change of the allowance has to be repeated here.
void difficulty(Parts& parts, GameObject& card, PauseFunc& pause, SettingsWidgets& w) {
    auto box = sectionAt(parts, card, "difficultySection", 1, 20, 146, "DIFFICULTY", Icon::Warning);
    w.expertiseGlow =
        kit::choiceRow(parts.scene, "expertise", box.get(),
                       {.anchor = {0, 0},
                        .pivot = {0, 0},
                        .position = {16, kit::kSectionTop + 2},
                        .size = {kInner, 80}},
                       {kit::Choice{"EASY", "3 collisions"}, kit::Choice{"MEDIUM", "2 collisions"},
                        kit::Choice{"HARD", "1 collision"}},
                       pause, "SetExpertise", "expertiseGlow");
}

// The sections of this column are stacked by hand with gaps of 12: difficulty ends at 20 + 146 =
// 166, display covers 178 to 398, sound 410 to 554. That is also where the controls section ends,
// 20 + 534, so changing one height means moving what lies below.
void display(Parts& parts, GameObject& card, PauseFunc& pause, SettingsWidgets& w) {
    auto box = sectionAt(parts, card, "displaySection", 1, 178, 220, "DISPLAY", Icon::Camera);
    // Starts at 1, shown as a percentage, which stands for the controls at the size they were
    // built with.
    w.Dashboardsize = kit::sliderRow(parts.scene, box.get(), row(0), kInner,
                                     {.name = "Dashboardsize",
                                      .label = "Dashboard size",
                                      .range = SettingsWidgets::kDashboard,
                                      .value = 1.0f,
                                      .format = SliderValueLabel::percent,
                                      .fill = palette::orange},
                                     pause, "DashBoardSizeChange");
    w.ViewDistance = kit::sliderRow(parts.scene, box.get(), row(1), kInner,
                                    {.name = "ViewDistance",
                                     .label = "View distance",
                                     .range = SettingsWidgets::kViewDistance,
                                     .value = farClipOf(parts.hud),
                                     .format = SliderValueLabel::metres,
                                     .fill = palette::green},
                                    pause, "DistanceIncrease");
}

void sound(Parts& parts, GameObject& card, PauseFunc& pause, SettingsWidgets& w) {
    auto box = sectionAt(parts, card, "soundSection", 1, 410, 144, "SOUND", Icon::Music);
    // The level controller has put the music source in the record by the time gamePlay() builds
    // this panel. The fallback of 0.5 equals the volume that source is created with, so keep the
    // two the same.
    const float volume = parts.hud.musicSource ? parts.hud.musicSource->volume() : 0.5f;
    w.musicValue = kit::sliderRow(parts.scene, box.get(), row(0), kInner,
                                  {.name = "musicValue",
                                   .label = "Music",
                                   .range = {0.0f, 1.0f},
                                   .value = volume,
                                   .format = SliderValueLabel::percent,
                                   .fill = palette::yellow},
                                  pause, "MusicValueChange");
}

void saveAndCancel(Parts& parts, GameObject& card, PauseFunc& pause) {
    kit::settingsNote(
        parts.scene, "settingsNote", &card,
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {kLeft + 4, 574}, .size = {400, 72}},
        "Changes work at once. SAVE keeps them for the next levels.");
    // The second column's left edge, 328 + 424 + 16 = 768. CANCEL covers 768 to 968 and SAVE 992
    // to 1192, so the pair ends flush with the sections above.
    const float column = kLeft + kColumn + kGap;
    kit::button(parts.scene, "cancelSettingButton", &card,
                {.anchor = {0, 0}, .pivot = {0, 0}, .position = {column, 574}, .size = {200, 72}},
                kit::ButtonStyle{
                    .label = "CANCEL", .icon = Icon::Back, .color = palette::grey, .textSize = 26},
                pause, "CancelSetting");
    kit::button(
        parts.scene, "saveSettingButton", &card,
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {column + 224, 574}, .size = {200, 72}},
        kit::ButtonStyle{
            .label = "SAVE", .icon = Icon::Check, .color = palette::green, .textSize = 26},
        pause, "SaveSettings");
}

}  // namespace

// Each section builder fills its own fields of w by reference, and the finished set is returned by
// value. The caller puts it into PauseFunc and then into SettingsCheck, so both work on the same
// widgets.
SettingsWidgets buildPauseSettings(Parts& parts, GameObject& card, PauseFunc& pause) {
    SettingsWidgets w;
    // Needs buildDrivingControls() to have run, or the dashboard size would have no buttons to
    // scale.
    w.ControlBtns = parts.controlButtons;
    controls(parts, card, pause, w);
    difficulty(parts, card, pause, w);
    display(parts, card, pause, w);
    sound(parts, card, pause, w);
    saveAndCancel(parts, card, pause);
    return w;
}

}  // namespace game::layouts::gameplay
