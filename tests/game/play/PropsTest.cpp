/*
 * Steps small scenes through simulated time and checks how far a turning prop and the follow
 * camera have moved. Frames last 1/60 s, which is where the expected angles per frame come from.
 * The camera tests call its view switch directly, or turn the car and the camera by hand between
 * frames and watch the heading catch up.
 */
#include "TestWorld.h"

#include "game/play/FollowCamera.h"
#include "game/play/ObjectRotation.h"
#include "game/play/SpeedIncrease.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

// One frame at this speed turns 1.5 degrees, so the tolerance of 2 allows for about one frame more
// or less.
TEST(ObjectRotation, AQuarterTurnPerSecondAtNinetyAndNoneWhilePaused) {
    test::TestWorld w;
    w.engine().scenes().add(SceneDef{"S",
                                     [](Scene& s) {
                                         auto r = s.create("sign")->add<game::ObjectRotation>();
                                         r->speed = 90.0f;
                                         r->y = true;
                                     },
                                     {}});
    w.start("S");
    w.seconds(1.0);
    EXPECT_NEAR(w.find("sign")->transform().heading(), 90.0f, 2.0f);
    // The turn follows scaled time: another second of frames at scale 0 adds nothing to the 90
    // degrees.
    w.engine().setTimeScale(0.0f);
    w.seconds(1.0);
    EXPECT_NEAR(w.find("sign")->transform().heading(), 90.0f, 2.0f);
}

TEST(ObjectRotation, EachAxisIsItsOwnStepInOrder) {
    test::TestWorld w;
    w.engine().scenes().add(SceneDef{"S",
                                     [](Scene& s) {
                                         auto r = s.create("prop")->add<game::ObjectRotation>();
                                         r->speed = 60.0f;  // one frame: 1 degree per axis
                                         r->x = r->y = r->z = true;
                                     },
                                     {}});
    w.start("S");
    w.frames(1);
    const glm::quat expected = glm::angleAxis(glm::radians(1.0f), glm::vec3(1, 0, 0)) *
                               glm::angleAxis(glm::radians(1.0f), glm::vec3(0, 1, 0)) *
                               glm::angleAxis(glm::radians(1.0f), glm::vec3(0, 0, 1));
    // The dot product of two equal unit quaternions is 1, so this compares all three turns at
    // once.
    EXPECT_NEAR(glm::dot(w.find("prop")->transform().localRotation(), expected), 1.0f, 1e-5f);
}

TEST(FollowCamera, ViewsCycleFromTheFirstPress) {
    test::TestWorld w;
    w.engine().scenes().add(
        SceneDef{"S", [](Scene& s) { s.create("cam")->add<game::FollowCamera>(); }, {}});
    w.start("S");
    auto* cam = w.find("cam")->get<game::FollowCamera>();
    EXPECT_EQ(cam->distance, 10.0f);  // the layout's values until the first press
    struct View {
        int mode;
        float distance, height;
    };
    // The first press goes to mode 1, not 0, and the fourth shows the wrap from 2 through 0 back
    // to 1. Mode 0 has its own distance of 0.5, so the initial 10 does not come back.
    for (const View v : {View{1, 1.5f, 6}, View{2, 2.5f, 4}, View{0, 0.5f, 8}, View{1, 1.5f, 6}}) {
        cam->OnCameraChange();
        EXPECT_EQ(cam->camMode, v.mode);
        EXPECT_EQ(cam->distance, v.distance);
        EXPECT_EQ(cam->height, v.height);
    }
}

// The camera keeps the heading it turned to between frames; whatever else turns it in
// between (the view from above does) is where the next swing starts from.
TEST(FollowCamera, SwingsFromWhereItIsAndTheShortWayRound) {
    test::TestWorld w;
    w.engine().scenes().add(SceneDef{"S",
                                     [](Scene& s) {
                                         s.create("car");
                                         s.create("cam")->add<game::FollowCamera>();
                                     },
                                     {}});
    w.start("S");
    GameObject& car = *w.find("car");
    Transform& camera = w.find("cam")->transform();
    auto* follow = w.find("cam")->get<game::FollowCamera>();
    follow->target = car.shared_from_this();
    auto turnTo = [](Transform& t, float degrees) {
        t.setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
    };
    turnTo(car.transform(), 170.0f);
    // Each frame closes about 5% of the remaining gap. After 180 frames roughly 0.0001 of the 170
    // degrees is left, well within the tolerance.
    w.seconds(3.0);
    EXPECT_NEAR(camera.heading(), 170.0f, 0.1f);

    // Turned from outside: one damped frame from there (3 a second over 1/60 s).
    turnTo(camera, 90.0f);
    w.frames(1);
    // The gap from 90 to 170 is 80 degrees, and 5% of it is 4, so the camera must be at 94.
    EXPECT_NEAR(camera.heading(), 90.0f + 80.0f * 0.05f, 0.05f);
    w.seconds(3.0);

    // Across the back: from 170 to -170 by way of 180, never back through 0.
    turnTo(car.transform(), -170.0f);
    // The short way is 20 degrees through 180, where the heading flips sign but its size stays
    // above 165. Blending the plain numbers 170 and -170 would pass through 0 and fail here.
    for (int i = 0; i < 180; ++i) {
        w.frames(1);
        ASSERT_GT(std::fabs(camera.heading()), 165.0f) << "frame " << i;
    }
    EXPECT_NEAR(camera.heading(), -170.0f, 0.1f);
}
