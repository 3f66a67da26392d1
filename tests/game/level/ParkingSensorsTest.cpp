// The parking sensors on the real level scene, against a barrier put at known gaps
// from the bumpers: the gap they read, the bars they light, when they listen.
#include "LevelPlay.h"

#include "game/play/aids/ParkingSensors.h"
#include "game/state/Keys.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

using game::ParkingSensors;
using test::LevelPlay;

namespace {

struct SensorPlay : LevelPlay {
    SensorPlay() : LevelPlay(1) {
        place({0.0f, 0.0f, 0.0f}, 0.0f);  // the open middle of level 1's straight
        shift('D');
        pedals(0, 1);
    }

    ParkingSensors& sensors() { return *engine().scene().componentsOf<ParkingSensors>().front(); }
    // A wall 3 m wide across the car's way, `gap` metres from the front (or rear)
    // bumper and `aside` metres to the left of the car's middle.
    void wall(float gap, bool front, float aside = 0.0f, bool barrier = true) {
        const platform::vehicle::CarDef& def = car().car()->def();
        const float way = front ? 1.0f : -1.0f;
        const float bumper = def.chassisCenter.z + way * def.chassisHalfExtents.z;
        auto o = engine().scene().create("testWall");
        if (barrier) o->setTag(game::tags::Barrier);
        o->transform().setPosition({aside, 0.5f, bumper + way * (gap + 0.25f)});
        o->add<platform::physics::BoxCollider>(
            platform::physics::BoxColliderDef{.size = {3.0f, 1.0f, 0.5f}});
        walls.push_back(o);
        seconds(0.1);
    }
    // A box of `size` centred `x` metres to the left of the car's middle and `z` ahead
    // of the front bumper, turned `yaw` degrees.
    void box(glm::vec3 size, float x, float z, float yaw = 0.0f) {
        const platform::vehicle::CarDef& def = car().car()->def();
        auto o = engine().scene().create("testBox");
        o->setTag(game::tags::Barrier);
        o->transform().setPosition(
            {x, size.y * 0.5f, def.chassisCenter.z + def.chassisHalfExtents.z + z});
        o->transform().setRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        o->add<platform::physics::BoxCollider>(platform::physics::BoxColliderDef{.size = size});
        walls.push_back(o);
        seconds(0.1);
    }
    float side() { return car().car()->def().chassisHalfExtents.x; }
    void clear() {
        for (auto& w : walls)
            engine().scene().destroy(*w);
        walls.clear();
        seconds(0.1);
    }
    std::vector<std::shared_ptr<platform::GameObject>> walls;
};

}  // namespace

TEST(ParkingSensors, ReadTheGapToABarrierAheadOfEitherBumper) {
    SensorPlay play;
    for (const bool front : {true, false}) {
        for (const float gap : {0.3f, 0.8f, 1.4f}) {
            SCOPED_TRACE((front ? "front " : "rear ") + std::to_string(gap));
            play.wall(gap, front);
            const auto measured = front ? play.sensors().front() : play.sensors().rear();
            ASSERT_TRUE(measured.has_value());
            EXPECT_NEAR(*measured, gap, 0.02f);
            EXPECT_FALSE(front ? play.sensors().rear() : play.sensors().front());
            EXPECT_TRUE(play.sensors().panel->activeSelf());
            // Each end beeps with its own note (a one-shot cannot be pitched); without a
            // sound device a source only remembers that it was played.
            EXPECT_TRUE((front ? play.sensors().frontBeep : play.sensors().rearBeep)->isPlaying());
            if (front) {
                EXPECT_FALSE(play.sensors().rearBeep->isPlaying());
            }
            play.clear();
        }
    }
    // Out of range, and beside the car rather than in front of it: nothing.
    play.wall(1.7f, true);
    EXPECT_FALSE(play.sensors().front());
    play.clear();
    play.wall(-1.0f, true, 3.0f);  // level with the bonnet, 0.6 m off the car's side
    EXPECT_FALSE(play.sensors().front());
    EXPECT_FALSE(play.sensors().panel->activeSelf());
}

TEST(ParkingSensors, AMovedBarrierIsReadAgainWithinOneSample) {
    SensorPlay play;
    play.wall(1.2f, true);
    ASSERT_TRUE(play.sensors().front());
    auto& wall = *play.walls.back();
    wall.transform().setPosition(wall.transform().position() - glm::vec3(0.0f, 0.0f, 0.6f));
    play.seconds(ParkingSensors::kSamplePeriod + 1.0 / 60.0);
    ASSERT_TRUE(play.sensors().front());
    EXPECT_NEAR(*play.sensors().front(), 0.6f, 0.02f);
}

// The sensors remember which bodies are barriers; a body that takes a gone barrier's
// place in the world is another body, looked at afresh.
TEST(ParkingSensors, AnUntaggedBodyInAGoneBarriersPlaceIsNotRead) {
    SensorPlay play;
    play.wall(0.8f, true);
    ASSERT_TRUE(play.sensors().front());
    play.clear();
    play.wall(0.8f, true, 0.0f, false);
    EXPECT_FALSE(play.sensors().front());
    play.clear();
    play.wall(0.5f, true);
    ASSERT_TRUE(play.sensors().front());
    EXPECT_NEAR(*play.sensors().front(), 0.5f, 0.02f);
}

TEST(ParkingSensors, ListenInDriveAndReverseOnlyAndNotWhenSwitchedOff) {
    SensorPlay play;
    play.wall(0.5f, true);
    EXPECT_TRUE(play.sensors().front());
    play.shift('P');
    play.seconds(0.1);
    EXPECT_FALSE(play.sensors().front());
    play.shift('R');
    play.seconds(0.1);
    EXPECT_TRUE(play.sensors().front());
    play.switchOff(game::keys::ParkSensorsOff);
    EXPECT_FALSE(play.sensors().front());
    EXPECT_FALSE(play.sensors().panel->activeSelf());
}

TEST(ParkingSensors, BarsAndBeepsQuickenAsTheGapCloses) {
    struct Case {
        float gap;
        int bars;
    };
    for (const Case c : {Case{2.0f, 0}, Case{1.4f, 1}, Case{0.8f, 2}, Case{0.5f, 3}, Case{0.2f, 4}})
        EXPECT_EQ(ParkingSensors::barsAt(c.gap), c.bars) << c.gap;
    float last = 10.0f;
    for (float gap = 1.5f; gap > 0.3f; gap -= 0.1f) {
        EXPECT_LT(ParkingSensors::beepInterval(gap), last + 1e-6f) << gap;
        last = ParkingSensors::beepInterval(gap);
    }
    // From 0.3 m in the beeps run together: each follows the last at once.
    EXPECT_EQ(ParkingSensors::beepInterval(0.3f), ParkingSensors::beepInterval(0.05f));
    EXPECT_LT(ParkingSensors::beepInterval(0.3f), 0.1f);
}

// A bumper's gap is the gap to its face, counted where the closest point of the
// obstacle lies ahead of the face and no further aside than the corner sensors see.
TEST(ParkingSensors, ReadWhatLiesAheadOfAFaceAndNothingBesideTheCar) {
    SensorPlay play;
    const float x = play.side();
    struct Case {
        const char* what;
        glm::vec3 size;
        float x, z, yaw;
        std::optional<float> front;
    };
    const Case cases[] = {
        {"face to face, over part of the bumper", {0.6f, 1, 0.5f}, x - 0.1f, 0.75f, 0, 0.5f},
        // The box's margin rounds its edge by a few millimetres.
        {"an edge at the middle of the bumper",
         {0.5f, 1, 0.5f},
         0,
         0.4f + 0.25f * 1.4142f,
         45,
         0.4f},
        // Round the corner: 0.25 m between sharp corners, 0.27 m between the rounded ones.
        {"off the corner", {0.4f, 1, 0.4f}, x + 0.35f, 0.4f, 0, 0.27f},
        {"beside the car, short of the bumper", {0.4f, 1, 1.0f}, x + 0.4f, -0.6f, 0, std::nullopt},
        {"alongside, reaching past the bumper", {0.4f, 1, 2.0f}, x + 0.4f, -0.5f, 0, std::nullopt},
        {"ahead, beyond the corner sensors", {0.4f, 1, 0.4f}, x + 0.6f, 0.3f, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play.box(c.size, c.x, c.z, c.yaw);
        const std::optional<float> front = play.sensors().front();
        EXPECT_EQ(front.has_value(), c.front.has_value());
        if (front && c.front) {
            EXPECT_NEAR(*front, *c.front, 0.015f);
        }
        EXPECT_FALSE(play.sensors().rear());
        play.clear();
    }
}
