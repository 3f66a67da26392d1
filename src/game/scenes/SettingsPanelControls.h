// What the main menu's settings panel holds: the music and click volumes, the
// three graphics levels, the three control modes as pictures, save and cancel,
// driven by GameSettingsManager on the panel itself (its load runs at every
// opening). The menu's own layout gives the panel, its card with a title, coins
// and close control, and the screen's two audio sources.
#pragma once

#include "game/scenes/Kit.h"

#include <memory>

namespace platform::audio {
class AudioSource;
}

namespace game {
class GameSettingsManager;
}

namespace game::layouts {

// The card the controls need, and the band at its top left to the menu's title,
// coins and close control.
inline constexpr glm::vec2 kSettingsPanelSize{900, 610};
inline constexpr float kPanelTop = 124.0f;

std::shared_ptr<GameSettingsManager> settingsPanelControls(
    platform::Scene& scene, platform::GameObject& panel, platform::GameObject& card,
    const std::shared_ptr<platform::audio::AudioSource>& music,
    const std::shared_ptr<platform::audio::AudioSource>& click);

}  // namespace game::layouts
