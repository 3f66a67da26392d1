// The three choice rows of the settings screens (control mode, expertise,
// graphics): each row has three highlights indexed by the value it shows, and a
// refresh shows the one of the current value (none for a value outside 0..2).
//
// The control row also selects the vehicle package's mode: 0 the arrow buttons,
// 1 the steering wheel, 2 tilt; the package's joystick mode is never chosen.
// Selecting a mode never shows or hides the package's controls itself: the
// control set follows the mode every frame.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSettings.h"

#include <array>
#include <memory>
#include <optional>

namespace platform {
class Engine;
}

namespace game::selection {

using Highlights = std::array<std::shared_ptr<platform::GameObject>, 3>;

// Hides all three and shows element index (for 0..2).
void showOnly(const Highlights& glows, int index);

// The package's mode for a stored control index; nothing outside 0..2.
std::optional<platform::vehicle::MobileControlMode> controlMode(int index);
// Sets the package's mode for index 0..2; other indices change nothing (false).
bool applyControlMode(platform::Engine& engine, int index);
// The refresh of a control row: showOnly, then applyControlMode.
void selectControl(platform::Engine& engine, const Highlights& glows, int index);

}  // namespace game::selection
