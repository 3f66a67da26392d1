/*
 * Applies the saved settings to a level in two stages: creation adjusts the on-screen steering
 * controls, and the scene's start loads the sliders and refreshes the highlights. The widgets do
 * most of the work, and this class holds the control and expertise indices passed to them.
 */
#include "game/settings/SettingsCheck.h"

#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/MobileControls.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

namespace game {

using namespace platform;

namespace {

void show(const std::shared_ptr<GameObject>& object, bool visible) {
    if (object) object->setActive(visible);
}

float farClip() {
    const auto* camera = SettingsWidgets::levelCamera();
    return camera ? camera->farClipDistance() : 0.0f;
}

}  // namespace

void SettingsCheck::onCreate() {
    instance.set(self(this));
    const int controls = prefs(engine()).getInt(keys::Controls, 0);
    // An index outside 0..2 leaves the controls, the mode and the highlights untouched at this
    // stage.
    if (controls < 0 || controls > 2) return;
    if (!vehicle::MobileControls::instance.alive()) {
        log::error("SettingsCheck: no on-screen control set to show the control mode on");
    } else {
        const auto& set = *vehicle::MobileControls::instance;
        // For tilt (2) all three objects end up hidden.
        show(set.leftArrow, controls == 0);
        show(set.rightArrow, controls == 0);
        show(set.steeringWheel, controls == 1);
    }
    if (controls == 2)
        vehicle::VehicleController::settings(engine()).mode = vehicle::MobileControlMode::Tilt;
    selection::showOnly(widgets.controlsGlow, controls);
}

void SettingsCheck::onStart() {
    // Logged once the view-distance range is set, so a handler run by that clamp has already had
    // its effect on the camera.
    widgets.setRanges([] { log::info(fmt::format("Farc View{}", farClip())); });
    if (auto controls = widgets.load(engine(), SettingsWidgets::Apply::Everything))
        controlsValue = *controls;
    expertiseValue = prefs(engine()).getInt(keys::Expert, 0);
    CheckSetting();
}

void SettingsCheck::CheckSetting() {
    widgets.refresh(engine(), controlsValue, expertiseValue);
}

}  // namespace game
