// The game's own level scene on a headless engine, with what the level tests do to
// it: move the lever, hold the pedals, put the car somewhere, click a button.
#pragma once

#include "game/content/Content.h"
#include "game/play/GearShifter.h"
#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/validation/HeadlessGame.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string_view>

namespace test {

class LevelPlay {
public:
    // level 1..30, vehicle 0..8; the car stands on the start spot, in park.
    explicit LevelPlay(int level, int vehicle = 0);

    static const game::content::Content& content();

    game::validation::HeadlessGame& game() { return game_; }
    platform::Engine& engine() { return game_.engine(); }
    platform::store::PreferenceStore& prefs() { return game_.prefs(); }
    platform::vehicle::VehicleController& car();
    game::GearShifter& lever();
    game::UIManager& hud();

    // 'P', 'D' or 'R', as the gear keys do: through the lever.
    void shift(char gear);
    void pedals(float throttle, float brake, float steer = 0.0f);
    void releasePedals();
    // Game seconds (frames of 1/60 s while the game runs).
    void seconds(double s);
    // Puts the car at rest at a point of the world, heading in degrees (0: +z).
    void place(glm::vec3 position, float heading);
    // Holds the pedals until the car goes this fast (km/h, negative backing up).
    void reach(float kmh);
    // The level's parking bay, and the car put at rest in it: its footprint's middle
    // `across` and `along` metres off the bay's, turned by `angle` degrees.
    game::ParkingBay bay();
    void placeInBay(float across, float along, float angle = 0.0f);
    // Whether the level has been completed (the outcome flag is up).
    bool completed() { return hud().isComplete; }
    // The level scene again, from its start (a restart).
    void reload();
    // Clicks the first active, interactable button bound to the operation.
    bool press(std::string_view operation);
    // Switches a driving aid off as a player would: its key written while the pause
    // panel is open, then resume; one frame later.
    void switchOff(std::string_view aidKey);

private:
    game::validation::HeadlessGame game_;
};

}  // namespace test
