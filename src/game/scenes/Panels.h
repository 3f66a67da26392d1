// Panels that several screens around the level share: the top bar, the
// free-cash offer, the car park seen behind the menus, the music and clicks.
#pragma once

#include "game/scenes/Kit.h"

#include "platform/audio/AudioSource.h"

#include <memory>
#include <string>

namespace game {
struct MenuTemplates;
}

namespace game::panels {

// The menus' content (vehicle figures, level names, scenery); null without it.
const MenuTemplates* menuTemplates(platform::Scene& scene);

struct TopBar {
    std::shared_ptr<kit::ui::Text> coins;  // "<n> xp"
};
// A round back control bound to backOperation (none when empty), the screen's
// title, and at the right the coin counter (named coinsName) with the free-cash
// button (OnFreeCashPanel of the controller).
TopBar topBar(platform::Scene& scene, platform::GameObject* canvas, const std::string& title,
              platform::Component& controller, const std::string& backOperation,
              const std::string& coinsName);

// The top right corner: the coin counter (named coinsName) and the free-cash
// button (OnFreeCashPanel of the controller).
std::shared_ptr<kit::ui::Text> coinCorner(platform::Scene& scene, platform::GameObject* canvas,
                                          platform::Component& controller,
                                          const std::string& coinsName);

// The free-cash offer (named freeCashPanel, hidden): watch (OnWatchVideo) and close
// (OnFreeCashBack) bound to the controller.
kit::ObjectPtr freeCashPanel(platform::Scene& scene, platform::GameObject* canvas,
                             platform::Component& controller);

// The music (looping, from activation) and the click source every button plays.
struct ScreenAudio {
    std::shared_ptr<platform::audio::AudioSource> music;
    std::shared_ptr<platform::audio::AudioSource> click;
};
ScreenAudio screenAudio(platform::Scene& scene);

// The car park in 3D with the vehicle of "Vehicle" at its centre, a camera
// circling it and the afternoon sun; false (nothing built) without the content.
struct CarParkView {
    float radius = 9.5f;
    float height = 3.2f;
    float speed = 5.0f;   // OrbitCamera's
    float sweep = 55.0f;  // degrees either side of the lane's middle
    float lead = 0.0f;    // degrees the view turns left of the car
    float fovY = 50.0f;
};
bool carPark(platform::Scene& scene, const CarParkView& view);

}  // namespace game::panels
