// One layout function per scene: builds its objects, names them after the
// controller fields they fill, wires fields and button bindings.
#pragma once

namespace platform {
class Scene;
}

namespace game::layouts {

void splash(platform::Scene& scene);
void mainMenu(platform::Scene& scene);
void carSelection(platform::Scene& scene);
void levelSelection(platform::Scene& scene);
void gamePlay(platform::Scene& scene);
void gameOver(platform::Scene& scene);
void navigationSandbox(platform::Scene& scene);

}  // namespace game::layouts
