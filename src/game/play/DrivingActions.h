// The script actions that drive the player's vehicle: drive, gear and (once the
// content's autopilot is attached) autopilot.
#pragma once

#include "platform/core/Scene.h"

#include <functional>

namespace platform::automation {
class ScriptRunner;
}

namespace game {

// attachAutopilot: puts an autopilot on the vehicle (null: the action is refused).
void registerDrivingActions(
    platform::automation::ScriptRunner& runner,
    std::function<bool(platform::GameObject& vehicle)> attachAutopilot = {});

}  // namespace game
