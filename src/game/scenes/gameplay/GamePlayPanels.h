// The level scene's layout, one builder per panel. gamePlay() (GamePlayLayout.cpp)
// calls them in this order, which is the creation order of the scene's objects:
//
//   buildDrivingControls  the on-screen controls, the gear shifter and its hint
//   buildHud              the collision counter, the level title, the parking
//                         indicator, the camera and pause buttons
//   buildDrivingAids      the arrow to the bay, the view from above, the parking
//                         sensors and the reverse guide lines
//   buildEndBanners       "PARKED!", "MISSION FAILED" and the barrier warning
//   buildHintPanels       the reverse-parking hint and the hurdle explanation
//   buildPausePanel       the pause menu: resume, restart, home, the coins, the
//                         free-cash pop-up, the more-games links and the level's
//                         settings (buildPauseSettings), with the component that
//                         applies the stored settings at the level's start
//
// Each builder creates its objects under the HUD's canvas and hands the ones the
// record's fields name to the HUD record (UIManager), named after the field.
#pragma once

#include "game/scenes/Kit.h"
#include "platform/audio/AudioSource.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
class FollowCamera;
class GameManager;
class PauseFunc;
class UIManager;
struct SettingsWidgets;
}  // namespace game

namespace game::layouts::gameplay {

// What every builder of the level scene works with.
struct Parts {
    platform::Scene& scene;
    kit::ObjectPtr canvas;  // the HUD's canvas
    UIManager& hud;         // the level's record, created before every panel
    // The on-screen driving controls that the dashboard size scales (filled by
    // buildDrivingControls).
    std::vector<kit::ObjectPtr> controlButtons{};
    // The level's sounds besides the clicks and the music (the barrier warning, the
    // parking sensors' beeps), for the level controller to set with the click volume.
    std::vector<std::shared_ptr<platform::audio::AudioSource>> effects{};
};

void buildDrivingControls(Parts& parts);
void buildHud(Parts& parts, FollowCamera& camera);
void buildDrivingAids(Parts& parts, FollowCamera& camera);
void buildEndBanners(Parts& parts);
void buildHintPanels(Parts& parts, GameManager& manager);
// Returns the pause card.
kit::ObjectPtr buildPausePanel(Parts& parts);
// The four settings sections of the pause card (controls, difficulty, display,
// sound) with save and cancel; returns their widgets for the pause menu and the
// level start.
SettingsWidgets buildPauseSettings(Parts& parts, platform::GameObject& card, PauseFunc& pause);

// A full-screen dim with a card in the middle, hidden; the dim is the panel's root.
struct Dialog {
    kit::ObjectPtr root;
    kit::ObjectPtr card;
};
Dialog dialog(Parts& parts, const std::string& name, glm::vec2 size, platform::ui::Color accent,
              const std::string& title, const std::string& body);

}  // namespace game::layouts::gameplay
