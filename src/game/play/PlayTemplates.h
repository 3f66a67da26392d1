// The templates the level scene builds from: thirty levels and nine vehicles,
// made once from the game's content and provided to the engine as a service.
#pragma once

#include "platform/core/Scene.h"

#include <string>
#include <vector>

namespace game {

struct PlayTemplates {
    std::vector<platform::Prefab> levels;    // element k: level k + 1
    std::vector<platform::Prefab> vehicles;  // element k: the vehicle of "Vehicle<k+1>"
};

}  // namespace game
