/*
 * Fills the scene loader with a table that pairs each scene name with the function that builds its
 * layout.
 */
#include "game/scenes/SceneRegistry.h"

#include "game/scenes/Layouts.h"
#include "game/state/Scenes.h"
#include "platform/core/SceneLoader.h"

namespace game {

void registerScenes(platform::SceneLoader& loader) {
    // Takes a plain function pointer, so a layout has to be a free function or a lambda without
    // captures. The name is copied into a string for the SceneDef.
    const auto add = [&](std::string_view name, void (*layout)(platform::Scene&)) {
        loader.add(platform::SceneDef{std::string(name), layout, {}});
    };
    add(scenes::Splash, layouts::splash);
    add(scenes::MainMenu, layouts::mainMenu);
    add(scenes::CarSelection, layouts::carSelection);
    add(scenes::LevelSelection, layouts::levelSelection);
    add(scenes::GamePlay, layouts::gamePlay);
    add(scenes::GameOver, layouts::gameOver);
    add(scenes::NavigationSandbox, layouts::navigationSandbox);
}

}  // namespace game
