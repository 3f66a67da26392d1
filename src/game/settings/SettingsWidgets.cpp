/*
 * Moves the in-level settings between the store, the pause panel's sliders and the level's camera,
 * buttons, music and vehicle package. Callers set the ranges, then load, then refresh. Until
 * FirstSave is 1, load copies the level's own values into the store; after that the store feeds
 * the sliders. In both cases a slider clamps what it is given, and the effect is taken from the
 * slider's value.
 */
#include "game/settings/SettingsWidgets.h"

#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using namespace platform;

namespace {

using SliderPtr = SettingsWidgets::SliderPtr;

void setRange(const SliderPtr& slider, SliderRange range, bool maxFirst) {
    if (!slider) return;
    // Between the two calls the slider has one new limit and one old one, and either call may
    // clamp the value, so the order decides which intermediate values a change handler sees.
    if (maxFirst) {
        slider->setMax(range.max);
        slider->setMin(range.min);
    } else {
        slider->setMin(range.min);
        slider->setMax(range.max);
    }
}

void position(const SliderPtr& slider, float value) {
    if (slider) slider->setValue(value);
}

// A slider that is missing from the layout reads as the range's low end.
float valueOf(const SliderPtr& slider, SliderRange range) {
    return slider ? slider->value() : range.min;
}

// Writes the scene's value, then shows what the store holds now.
void captureInto(store::PreferenceStore& store, std::string_view key, float value,
                 const SliderPtr& slider) {
    store.setFloat(key, value);
    // The store keeps the raw value while the slider clamps it: a far clip of 1000 is stored as
    // 1000 but shown as 300. bringIntoForce later takes the slider's 300.
    position(slider, store.getFloat(key, 0.0f));
}

}  // namespace

render::Camera* SettingsWidgets::levelCamera() {
    if (!UIManager::instance.alive() || !UIManager::instance->mainCam) return nullptr;
    return UIManager::instance->mainCam->get<render::Camera>();
}

// Setting a range clamps the value, and a clamp that moves it runs its handler; the
// order below is the one those handlers have always seen.
void SettingsWidgets::setRanges(const std::function<void()>& afterViewDistance) const {
    setRange(ViewDistance, kViewDistance, true);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (afterViewDistance) afterViewDistance();
    setRange(Dashboardsize, kDashboard, true);
    setRange(tiltSensitivity, kTilt, false);
    setRange(arrowSensitivity, kArrow, false);
    setRange(ControlsGranvity, kGravity, false);
}

std::optional<int> SettingsWidgets::load(Engine& engine, Apply apply) const {
    auto& store = prefs(engine);
    std::optional<int> controls;
    // refresh sets this flag, so load has to run before refresh, or the level's own values would
    // not be captured.
    if (store.getInt(keys::FirstSave, 0) == 0) {
        // While the main menu's panel has not been opened, its music and control defaults are
        // written here and the result stays empty; otherwise the stored control index is returned.
        if (store.getInt(keys::FirstRunSet, 0) == 0) {
            store.setFloat(keys::MusicChange, 0.5f);
            store.setInt(keys::Controls, 0);
            loadMusic(engine);
        } else {
            loadMusic(engine);
            controls = store.getInt(keys::Controls, 0);
        }
        // capture must precede bringIntoForce, which overwrites the camera, buttons and package
        // that capture reads.
        capture(engine);
        bringIntoForce(engine);
        return controls;
    }
    loadMusic(engine);
    controls = store.getInt(keys::Controls, 0);
    if (apply == Apply::Everything) {
        applyStored(engine);
        bringIntoForce(engine);
    } else {
        positionSliders(engine);
    }
    return controls;
}

// A value outside its slider's range (a camera that sees 1000 m) is clamped by the
// slider without the slider moving, so no handler would put the clamped value into
// force: this does, and touches nothing that already agrees.
void SettingsWidgets::bringIntoForce(Engine& engine) const {
    if (auto* camera = levelCamera();
        camera && ViewDistance && camera->farClipDistance() != ViewDistance->value())
        camera->setFarClipDistance(ViewDistance->value());
    if (Dashboardsize)
        for (const auto& button : ControlBtns)
            if (button && button->transform().localScale() != glm::vec3(Dashboardsize->value()))
                button->transform().setLocalScale(glm::vec3(Dashboardsize->value()));
    auto& package = vehicle::VehicleController::settings(engine);
    // A tilt value of 1.0 in the package with its slider clamped to 2.0 becomes 2.0; without a
    // slider the package keeps its own value.
    const auto follow = [](float& value, const SliderPtr& slider) {
        if (slider && value != slider->value()) value = slider->value();
    };
    follow(package.tiltSensitivity, tiltSensitivity);
    follow(package.buttonSensitivity, arrowSensitivity);
    follow(package.buttonGravity, ControlsGranvity);
}

void SettingsWidgets::capture(Engine& engine) const {
    // The scene and the package are the sources here: nothing is written to them.
    auto& store = prefs(engine);
    if (const auto* camera = levelCamera())
        captureInto(store, keys::DistanceChange, camera->farClipDistance(), ViewDistance);
    else
        log::error("SettingsCheck: no level camera; the view distance is not captured");
    // The first button's x scale stands for every axis of every button: at (1.1, 1, 1) it stores
    // 1.1, which bringIntoForce then gives all of them through the slider.
    if (!ControlBtns.empty() && ControlBtns.front())
        captureInto(store, keys::DashBoardChange, ControlBtns.front()->transform().localScale().x,
                    Dashboardsize);
    else
        log::error("SettingsCheck: no control buttons; the dashboard size is not captured");
    const auto& package = vehicle::VehicleController::settings(engine);
    // Each value is copied before its slider moves, so a handler that writes the same package
    // field cannot alter what is stored.
    captureInto(store, keys::TiltSensChange, package.tiltSensitivity, tiltSensitivity);
    captureInto(store, keys::ArrowSensChange, package.buttonSensitivity, arrowSensitivity);
    captureInto(store, keys::ControlGravity, package.buttonGravity, ControlsGranvity);
}

void SettingsWidgets::applyStored(Engine& engine) const {
    auto& store = prefs(engine);
    // The camera follows the view-distance slider's handler, when it moves.
    position(ViewDistance, store.getFloat(keys::DistanceChange, 0.0f));
    position(Dashboardsize, store.getFloat(keys::DashBoardChange, 0.0f));
    // Set directly, since a slider that does not move runs no handler; the same goes for the
    // package writes below. An absent slider gives its range's low end: 1.0 here, then 2.0, 3.0
    // and 5.0 for tilt, arrow and gravity.
    scaleButtons(valueOf(Dashboardsize, kDashboard));
    auto& package = vehicle::VehicleController::settings(engine);
    position(tiltSensitivity, store.getFloat(keys::TiltSensChange, 0.0f));
    package.tiltSensitivity = valueOf(tiltSensitivity, kTilt);
    position(arrowSensitivity, store.getFloat(keys::ArrowSensChange, 0.0f));
    package.buttonSensitivity = valueOf(arrowSensitivity, kArrow);
    position(ControlsGranvity, store.getFloat(keys::ControlGravity, 0.0f));
    package.buttonGravity = valueOf(ControlsGranvity, kGravity);
}

void SettingsWidgets::loadMusic(Engine& engine) const {
    position(musicValue, prefs(engine).getFloat(keys::MusicChange, 0.0f));
    // Uses the slider's value and not the stored one, so a clamp is respected; without a slider
    // the music keeps its volume.
    if (musicValue && UIManager::instance.alive() && UIManager::instance->musicSource)
        UIManager::instance->musicSource->setVolume(musicValue->value());
}

void SettingsWidgets::positionSliders(Engine& engine) const {
    auto& store = prefs(engine);
    position(ViewDistance, store.getFloat(keys::DistanceChange, 0.0f));
    position(Dashboardsize, store.getFloat(keys::DashBoardChange, 0.0f));
    position(tiltSensitivity, store.getFloat(keys::TiltSensChange, 0.0f));
    position(arrowSensitivity, store.getFloat(keys::ArrowSensChange, 0.0f));
    position(ControlsGranvity, store.getFloat(keys::ControlGravity, 0.0f));
}

void SettingsWidgets::scaleButtons(float d) const {
    for (const auto& button : ControlBtns)
        if (button) button->transform().setLocalScale(glm::vec3(d));
}

void SettingsWidgets::refresh(Engine& engine, int controls, int expertise) const {
    selection::showOnly(expertiseGlow, expertise);
    selection::selectControl(engine, controlsGlow, controls);
    prefs(engine).setInt(keys::FirstSave, 1);
}

}  // namespace game
