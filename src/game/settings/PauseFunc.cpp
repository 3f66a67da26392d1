/*
 * Runs the pause menu: slider and button handlers put each choice into the running level, and save
 * or cancel settles what is kept. The sliders are the source for music, view distance, dashboard
 * size and the three steering values, while control mode and expertise sit in paired fields that
 * are set together. An opening has to set the ranges, load, then refresh, because each step relies
 * on the one before. The coin labels are separate from the settings and are redrawn from the store
 * on every update.
 */
#include "game/settings/PauseFunc.h"

#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/services/AppServices.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

namespace game {

using namespace platform;

namespace {

vehicle::VehicleSettings& package(Engine& engine) {
    return vehicle::VehicleController::settings(engine);
}

float valueOf(const SettingsWidgets::SliderPtr& slider) {
    return slider ? slider->value() : 0.0f;
}

}  // namespace

PauseFunc::PauseFunc() {
    operation("MusicValueChange", [this] { MusicValueChange(); });
    operation("DistanceIncrease", [this] { DistanceIncrease(); });
    operation("DashBoardSizeChange", [this] { DashBoardSizeChange(); });
    operation("TiltChange", [this] { TiltChange(); });
    operation("ArrowChange", [this] { ArrowChange(); });
    operation("GravityChange", [this] { GravityChange(); });
    operation("SetControls", [this](int i) { SetControls(i); });
    operation("SetExpertise", [this](int i) { SetExpertise(i); });
    operation("SaveSettings", [this] { SaveSettings(); });
    operation("CancelSetting", [this] { CancelSetting(); });
    operation("WatchVideoFuncShow", [this] { WatchVideoFuncShow(); });
    operation("WatchVideoFuncClose", [this] { WatchVideoFuncClose(); });
    operation("FreeCashAd", [this] { FreeCashAd(); });
    operation("MoreGameLinks", [this](int i) { MoreGameLinks(i); });
}

void PauseFunc::onCreate() {
    // Done here rather than in the constructor, where WatchVideo is still empty.
    offer_.panel = WatchVideo;
}

void PauseFunc::onActivate() {
    // Ranges come first so that the values loaded next are clamped to the right limits.
    widgets.setRanges();
    // An empty result leaves both fields as they are, which is 0 on a new object.
    if (auto controls = widgets.load(engine(), SettingsWidgets::Apply::SlidersOnly)) {
        controlsValue = *controls;
        controlsFinal_Values = *controls;
    }
    expertiseValue = expertiseFinal_Value = prefs(engine()).getInt(keys::Expert, 0);
    showCoins();
    CheckSetting();
}

// Also while the game is paused: a reward paid meanwhile shows on the next frame.
void PauseFunc::onUpdate() {
    showCoins();
}

void PauseFunc::showCoins() {
    // With 1200 stored, both labels read "1200 xp"; a missing key counts as 0.
    const std::string coins = fmt::format("{} xp", prefs(engine()).getInt(keys::TotalEarning, 0));
    if (Earning) Earning->setText(coins);
    if (PauseEarning) PauseEarning->setText(coins);
}

void PauseFunc::CheckSetting() {
    widgets.refresh(engine(), controlsValue, expertiseValue);
}

void PauseFunc::MusicValueChange() {
    if (UIManager::instance.alive() && UIManager::instance->musicSource)
        UIManager::instance->musicSource->setVolume(valueOf(widgets.musicValue));
}

void PauseFunc::DistanceIncrease() {
    if (auto* camera = SettingsWidgets::levelCamera())
        camera->setFarClipDistance(valueOf(widgets.ViewDistance));
}

void PauseFunc::DashBoardSizeChange() {
    widgets.scaleButtons(valueOf(widgets.Dashboardsize));
}

void PauseFunc::TiltChange() {
    package(engine()).tiltSensitivity = valueOf(widgets.tiltSensitivity);
}

void PauseFunc::ArrowChange() {
    package(engine()).buttonSensitivity = valueOf(widgets.arrowSensitivity);
}

void PauseFunc::GravityChange() {
    package(engine()).buttonGravity = valueOf(widgets.ControlsGranvity);
}

void PauseFunc::SetControls(int _index) {
    selection::selectControl(engine(), widgets.controlsGlow, _index);
    controlsValue = controlsFinal_Values = _index;
}

void PauseFunc::SetExpertise(int _index) {
    selection::showOnly(widgets.expertiseGlow, _index);
    expertiseValue = expertiseFinal_Value = _index;
    // Stored without waiting for save, so cancel has no earlier expertise to return to.
    prefs(engine()).setInt(keys::Expert, _index);
}

void PauseFunc::SaveSettings() {
    auto& store = prefs(engine());
    store.setInt(keys::Controls, controlsFinal_Values);
    store.setFloat(keys::MusicChange, valueOf(widgets.musicValue));
    store.setFloat(keys::DistanceChange, valueOf(widgets.ViewDistance));
    store.setFloat(keys::DashBoardChange, valueOf(widgets.Dashboardsize));
    store.setFloat(keys::ArrowSensChange, valueOf(widgets.arrowSensitivity));
    store.setFloat(keys::TiltSensChange, valueOf(widgets.tiltSensitivity));
    store.setFloat(keys::ControlGravity, valueOf(widgets.ControlsGranvity));
    store.setInt(keys::Expert, expertiseFinal_Value);
    // The mode goes to the package again, from the same field that was just stored; an index
    // outside 0..2 leaves the mode untouched.
    ChecControl();
    CheckBeforeSavingSettings();
    // The volume saved is the player's now: the screens stop writing their default
    // over it when they open, as after the main menu's settings panel.
    store.setInt(keys::Sound, 1);
}

void PauseFunc::ChecControl() {
    selection::applyControlMode(engine(), controlsFinal_Values);
}

void PauseFunc::CheckBeforeSavingSettings() {
    // Runs after the store has been written, and stores the expertise a second time from the other
    // field of the pair, which SetExpertise keeps equal.
    selection::showOnly(widgets.expertiseGlow, expertiseValue);
    prefs(engine()).setInt(keys::Expert, expertiseValue);
}

void PauseFunc::CancelSetting() {
    // Runs before the control fields are reset, so it re-applies the player's pick and not the
    // stored mode. With 0 stored and 2 picked, tilt stays in force while both fields return to 0.
    CheckSetting();
    widgets.loadMusic(engine());
    controlsValue = controlsFinal_Values = prefs(engine()).getInt(keys::Controls, 0);
    // Each slider that moves back runs its handler, which restores its effect.
    widgets.positionSliders(engine());
}

void PauseFunc::WatchVideoFuncShow() {
    offer_.open();
}

void PauseFunc::WatchVideoFuncClose() {
    offer_.close();
}

void PauseFunc::FreeCashAd() {
    offer_.watch(engine());
}

void PauseFunc::MoreGameLinks(int index) {
    // The sign is tested before the cast, since a negative int would turn into a huge unsigned
    // value. With three links, 0 to 2 pass, and 3 is logged and dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= Links.size()) {
        log::warn("PauseFunc: no more-games link {} (there are {})", index, Links.size());
        return;
    }
    auto* app = engine().services().find<services::AppServices>();
    if (!app) {
        log::error("PauseFunc: no application services to open a link with");
        return;
    }
    app->openAddress(Links[static_cast<std::size_t>(index)]);
}

}  // namespace game
