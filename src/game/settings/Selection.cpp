/*
 * Turns a stored index of 0..2 into a lit highlight and a vehicle control mode, with every other
 * index giving no highlight and no mode change.
 */
#include "game/settings/Selection.h"

#include "platform/vehicle/VehicleController.h"

namespace game::selection {

using platform::vehicle::MobileControlMode;

void showOnly(const Highlights& glows, int index) {
    for (const auto& glow : glows)
        if (glow) glow->setActive(false);
    // The hiding is already done here, so an index such as 3 leaves the whole row dark.
    if (index < 0 || index > 2) return;
    if (const auto& glow = glows[static_cast<std::size_t>(index)]) glow->setActive(true);
}

std::optional<MobileControlMode> controlMode(int index) {
    switch (index) {
        case 0:
            return MobileControlMode::Buttons;
        case 1:
            return MobileControlMode::SteeringWheel;
        case 2:
            return MobileControlMode::Tilt;
        default:
            return std::nullopt;
    }
}

bool applyControlMode(platform::Engine& engine, int index) {
    const auto mode = controlMode(index);
    // Returning early keeps the previous mode in force.
    if (!mode) return false;
    platform::vehicle::VehicleController::settings(engine).mode = *mode;
    return true;
}

void selectControl(platform::Engine& engine, const Highlights& glows, int index) {
    showOnly(glows, index);
    applyControlMode(engine, index);
}

}  // namespace game::selection
