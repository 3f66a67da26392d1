// One layout function per scene: builds its objects, names them after the
// controller fields they fill, wires fields and button bindings.
#pragma once

#include <memory>

namespace platform {
class Component;
class GameObject;
class Scene;
}  // namespace platform

namespace platform::ui {
class Text;
}
namespace platform::audio {
class AudioSource;
}

namespace game::layouts {

void splash(platform::Scene& scene);
void mainMenu(platform::Scene& scene);
void carSelection(platform::Scene& scene);
void levelSelection(platform::Scene& scene);
void gamePlay(platform::Scene& scene);
void gameOver(platform::Scene& scene);
void navigationSandbox(platform::Scene& scene);

// The main menu's settings panel (named settingPanel, hidden) with the coin
// display it carries and the settings themselves, which set the volumes of the
// screen's music and click sources; its close control is the controller's
// OnSettingNo.
struct SettingsPanel {
    std::shared_ptr<platform::GameObject> root;
    std::shared_ptr<platform::ui::Text> coins;
};
SettingsPanel settingsPanel(platform::Scene& scene, platform::GameObject* canvas,
                            platform::Component& controller,
                            const std::shared_ptr<platform::audio::AudioSource>& music,
                            const std::shared_ptr<platform::audio::AudioSource>& click);

}  // namespace game::layouts
