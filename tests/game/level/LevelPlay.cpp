/*
 * Drives one real level for the tests, turning short commands into gear shifts, pedal input,
 * teleports and button clicks. Most of them end by running frames on the headless game, since
 * physics and game scripts only take them up as frames pass. The gear and pedals hold between
 * calls, so a test sets them and then lets time run.
 */
#include "LevelPlay.h"

#include "TestWorld.h"

#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace test {

using namespace platform;

LevelPlay::LevelPlay(int level, int vehicle) : game_(content(), level, vehicle) {
    // The car's body joins its transform on the start spot at the first physics step.
    game_.frames(6);
}

const game::content::Content& LevelPlay::content() {
    return test::shippedContent();
}

vehicle::VehicleController& LevelPlay::car() {
    return *vehicle::VehicleController::activePlayer;
}

game::GearShifter& LevelPlay::lever() {
    for (game::GearShifter* g : engine().scene().componentsOf<game::GearShifter>(false))
        if (g->onLever()) return *g;
    throw std::runtime_error("the level has no gear lever");
}

game::UIManager& LevelPlay::hud() {
    return *game::UIManager::instance;
}

void LevelPlay::shift(char gear) {
    // Any character other than P or D selects reverse.
    car().shift(gear == 'P' ? 2 : gear == 'D' ? 0 : -1);
}

void LevelPlay::pedals(float throttle, float brake, float steer) {
    car().setAutopilotInput(
        vehicle::CarInput{.throttle = throttle, .brake = brake, .steer = steer});
}

void LevelPlay::releasePedals() {
    car().setAutopilotInput(std::nullopt);
}

void LevelPlay::seconds(double s) {
    // Rounds to the nearest whole frame: 0.1 s runs 6 frames, and less than half a frame runs
    // none.
    game_.frames(static_cast<int>(std::lround(s * 60.0)));
}

void LevelPlay::place(glm::vec3 position, float heading) {
    car().car()->teleport(position, glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0)));
    game_.frames(2);
}

void LevelPlay::reach(float kmh) {
    shift(kmh >= 0 ? 'D' : 'R');
    pedals(1, 0);
    // Gives up after 600 frames, 10 s of game time. Full throttle is still held on return, so the
    // caller sets the pedals next.
    for (int i = 0; i < 600 && std::fabs(car().speedKmh()) < std::fabs(kmh); ++i)
        game_.frames(1);
    ASSERT_GE(std::fabs(car().speedKmh()), std::fabs(kmh)) << "the car never reached " << kmh;
}

game::ParkingBay LevelPlay::bay() {
    for (GameObject* o : engine().scene().findWithTag(game::tags::FinishPoint))
        if (auto b = game::ParkingBay::of(*o)) return *b;
    throw std::runtime_error("the level has no parking bay");
}

void LevelPlay::placeInBay(float across, float along, float angle) {
    const game::GroundRect rect = bay().rect();
    // The bay's axis turned a quarter: axis (0, 1) gives side (1, 0), so `across` then grows
    // towards +x.
    const glm::vec2 side{rect.axis.y, -rect.axis.x};
    const glm::vec2 middle = rect.center + side * across + rect.axis * along;
    // x comes first because heading 0 faces +z: axis (1, 0) gives 90 degrees.
    const float bayHeading = glm::degrees(std::atan2(rect.axis.x, rect.axis.y));
    const glm::quat turn = glm::angleAxis(glm::radians(bayHeading + angle), glm::vec3(0, 1, 0));
    // The footprint's middle is the chassis centre, not the car's origin.
    const glm::vec3 centre = turn * car().car()->def().chassisCenter;
    // With the chassis centre 1 m ahead of the origin and heading 90, the turned offset is (1, 0,
    // 0), so the origin goes 1 m short in x.
    place({middle.x - centre.x, 0.0f, middle.y - centre.z}, bayHeading + angle);
}

void LevelPlay::reload() {
    engine().scenes().load(game::scenes::GamePlay);
    game_.frames(2);
}

bool LevelPlay::press(std::string_view operation) {
    for (ui::Button* b : engine().scene().componentsOf<ui::Button>(true)) {
        if (!b->onClick.boundTo(operation, std::nullopt)) continue;
        // A bound button that can't be clicked is passed over, as a later one may share the
        // operation.
        if (!b->interactable() || !ui::UiSystem::interactableInHierarchy(b->gameObject())) continue;
        return b->click();
    }
    return false;
}

void LevelPlay::switchOff(std::string_view aidKey) {
    hud().OnPause();
    game_.frames(1);
    prefs().setInt(aidKey, 1);
    hud().OnResume();
    game_.frames(1);
}

}  // namespace test
