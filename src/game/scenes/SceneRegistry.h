// Registers every scene of the game under its name.
#pragma once

namespace platform {
class SceneLoader;
}

namespace game {

void registerScenes(platform::SceneLoader& loader);

}  // namespace game
