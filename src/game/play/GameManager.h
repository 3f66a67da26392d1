// The level controller: builds the level and the vehicle the player chose,
// places the vehicle on the level's start spot, and every frame hands the
// collision allowance of the current expertise to the HUD.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Scene.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class GameManager : public platform::Component {
public:
    static inline platform::Instance<GameManager> instance;
    static constexpr float kLevelScale = 0.38f;

    // Element k is the template of level k + 1; of the vehicle owned by "Vehicle<k+1>".
    std::vector<platform::Prefab> levelSpawn;
    std::vector<platform::Prefab> vehiclesSpawn;
    int levelPreb = 0;
    std::shared_ptr<platform::GameObject> vehicle;
    std::shared_ptr<platform::GameObject> levels;
    std::shared_ptr<platform::audio::AudioSource> Sound;
    std::shared_ptr<platform::audio::AudioSource> Music;
    // The level's other sounds (the barrier warning, the parking sensors' beeps): they
    // follow the click volume, keeping their loudness beside a click.
    std::vector<std::shared_ptr<platform::audio::AudioSource>> effects;

    GameManager();

    void OnHint();
    void OnAnim();

    // The collision allowance of an expertise (3, 2, 1), nullopt outside 0..2.
    static std::optional<int> allowanceFor(int expert);
    // The HUD's title of level n (1-based) named name.
    static std::string titleOf(int level, std::string_view name);

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void followClickVolume();

    std::optional<int> expert_;  // the stored expertise, until it is written again
};

}  // namespace game
