// The autopilot on the shipped levels, and the geometry it decides with.
#include "TestWorld.h"

#include "game/content/Content.h"
#include "game/content/LevelGuide.h"
#include "game/play/GameManager.h"
#include "game/validation/Autopilot.h"
#include "game/validation/HeadlessGame.h"
#include "game/validation/LevelValidator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace platform;
using namespace game::content;
using namespace game::validation;

namespace {

const Content& content() {
    return test::shippedContent();
}

// Takes half the size along each axis, so a half of 1 makes a box 2 wide. The yaw turns it around
// the vertical axis.
physics::OrientedBox box(glm::vec3 center, glm::vec3 half, float yawDegrees = 0.0f) {
    return physics::OrientedBox{
        .center = center,
        .axes = glm::mat3_cast(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))),
        .half = half};
}

TEST(OrientedBoxes, OverlapFollowsTheirTurnedShapes) {
    struct Case {
        const char* what;
        physics::OrientedBox a, b;
        bool overlap;
    };
    const glm::vec3 unit(1.0f);
    // Two unit boxes meet at a distance of 2. Turned by 45 degrees, one reaches about 1.41 along
    // x, so 2.3 is still within 2.41. The thin pair side by side is about 0.71 apart across a
    // combined half width of 0.4, though upright bounds around them would overlap.
    const Case cases[] = {
        {"apart on x", box({0, 0, 0}, unit), box({2.1f, 0, 0}, unit), false},
        {"touching faces", box({0, 0, 0}, unit), box({1.99f, 0, 0}, unit), true},
        {"a turned box reaches further", box({0, 0, 0}, unit), box({2.3f, 0, 0}, unit, 45), true},
        {"turned side by side", box({0, 0, 0}, {2, 0.5f, 0.2f}, 45),
         box({0.5f, 0, 0.5f}, {2, 0.5f, 0.2f}, 45), false},
        {"turned end to end", box({0, 0, 0}, {2, 0.5f, 0.2f}, 45),
         box({2.0f, 0, -2.0f}, {2, 0.5f, 0.2f}, 45), true},
        {"one above the other", box({0, 0, 0}, unit), box({0, 2.5f, 0}, unit), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(overlaps(c.a, c.b), c.overlap);
        // Swapping the boxes must not change the answer.
        EXPECT_EQ(overlaps(c.b, c.a), c.overlap);
    }
}

TEST(LevelGuide, AHurdlePredictionIsWhereTheHurdleGoes) {
    // Level 11 has a boom gate; predict it two seconds on and compare after stepping.
    HeadlessGame game(content(), 11, 0);
    auto* guide = game::GameManager::instance->levels->get<LevelGuide>();
    ASSERT_EQ(guide->hurdles.size(), 1u);
    const LevelGuide::Hurdle& h = guide->hurdles[0];
    game.frames(60);
    // Two seconds ahead matches the 120 frames stepped next. A prediction for 0 seconds then gives
    // the present place to compare with.
    const physics::OrientedBox predicted = LevelGuide::predict(h, 2.0f);
    game.frames(120);
    const physics::OrientedBox now = LevelGuide::predict(h, 0.0f);
    EXPECT_LT(glm::distance(predicted.center, now.center), 0.05f);
    // The direction is compared as well, since a turning hurdle can have the right centre and the
    // wrong angle.
    EXPECT_LT(glm::length(predicted.axes[0] - now.axes[0]), 0.02f);
    // And it moves: closing, the boom is not where it was while open.
    game.frames(330);
    EXPECT_GT(glm::distance(LevelGuide::predict(h, 0.0f).center, now.center), 0.1f);
}

TEST(Autopilot, ParksWithoutTouchingAnythingOnEveryKindOfLevel) {
    struct Case {
        int level;
        int vehicle;
        const char* what;
    };
    const Case cases[] = {
        {1, 0, "straight into a bay, the hatchback"},
        {3, 8, "reversing into a side bay, the small truck"},
        {7, 6, "parallel parking, the van"},
        {8, 4, "a long slalom, the SUV"},
        {11, 7, "a boom gate, the pickup"},
        {14, 2, "a turntable, the sedan"},
    };
    // Each case is a separate run, so a collision or a delay counts only against its own level and
    // vehicle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ValidationRun r = validateRun(content(), c.level, c.vehicle);
        EXPECT_TRUE(r.completed);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.collisions, 0);
        EXPECT_LT(r.seconds, 90.0);
    }
}

TEST(Autopilot, WaitsForAGateThatIsShut) {
    // Level 24's second boom is shut when the car reaches it: the car waits.
    const ValidationRun r = validateRun(content(), 24, 0);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.collisions, 0);
    // Arriving without a collision could be lucky timing; a counted wait shows that the car really
    // stopped for the gate.
    EXPECT_GT(r.hurdleWaits, 0);
}

TEST(Autopilot, UsesTheLeverAndStaysParkedUntilTheLevelIsOver) {
    HeadlessGame game(content(), 3, 0);
    ASSERT_TRUE(game.attachAutopilot());
    auto* car = game.vehicle()->get<vehicle::VehicleController>();
    auto* pilot = game.vehicle()->get<Autopilot>();
    bool reversed = false;
    // Gives up after 3600 frames, so a pilot that never parks fails at the assertion below instead
    // of hanging the test. Stepping one frame at a time keeps a short spell in reverse from being
    // missed.
    for (int i = 0; i < 60 * 60 && !pilot->parked(); ++i) {
        game.frames(1);
        if (car->gear() == -1) {
            reversed = true;
            EXPECT_TRUE(game.vehicle()->child(0).activeSelf()) << "reversing lights on";
        }
    }
    EXPECT_TRUE(reversed);
    ASSERT_TRUE(pilot->parked());
    // Parking has to last: after more frames the car still stands and the brake is still fully on.
    game.frames(30);
    EXPECT_NEAR(car->speedKmh(), 0.0f, 0.1f);
    EXPECT_EQ(car->autopilotInput()->brake, 1.0f);
}

TEST(Autopilot, RefusesAVehicleWithoutAController) {
    HeadlessGame game(content(), 1, 0);
    // The level object stands in for a vehicle because it has no controller. A refused attach must
    // also leave no autopilot behind on it.
    GameObject& level = *game::GameManager::instance->levels;
    EXPECT_FALSE(Autopilot::attach(level));
    EXPECT_EQ(level.get<Autopilot>(), nullptr);
}

}  // namespace
