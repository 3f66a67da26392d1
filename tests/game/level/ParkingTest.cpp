// Parking in the painted bay on the real level scene: the whole car within the lines,
// at rest or rolling slowly, fills the ring and completes the level; a car over the
// lines never does.
#include "LevelPlay.h"

#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

using test::LevelPlay;

namespace {

// Steps until the level completes or `limit` seconds pass; the seconds it took.
double untilCompleted(LevelPlay& play, double limit) {
    for (int frame = 0; frame < limit * 60; ++frame) {
        if (play.completed()) return frame / 60.0;
        play.seconds(1.0 / 60.0);
    }
    return limit;
}

}  // namespace

// The ring used to vanish at about 95 %: the car fell asleep two seconds after it
// stopped, and the zone lost sight of it.
TEST(Parking, ACarAtRestInTheBayParks) {
    enum class How { Park, DriveWithTheBrake, DriveWithNoPedals, Reverse };
    for (const How how :
         {How::Park, How::DriveWithTheBrake, How::DriveWithNoPedals, How::Reverse}) {
        SCOPED_TRACE(static_cast<int>(how));
        LevelPlay play(1);
        play.placeInBay(0.2f, -0.3f);
        switch (how) {
            case How::Park:
                play.shift('P');
                break;
            case How::DriveWithTheBrake:
                play.shift('D');
                play.pedals(0, 1);
                break;
            case How::DriveWithNoPedals:
                play.shift('D');
                play.pedals(0, 0);
                break;
            case How::Reverse:
                play.shift('R');
                play.pedals(0, 1);
                break;
        }
        // 2.5 s of fill and 3 s until the outcome flag.
        EXPECT_NEAR(untilCompleted(play, 10), 5.5, 0.1);
        EXPECT_TRUE(play.hud().isComp);
    }
}

TEST(Parking, ACarRollingSlowlyThroughTheBayParks) {
    LevelPlay play(1);
    play.placeInBay(0.0f, -0.9f);
    play.shift('D');
    const glm::vec3 from = play.car().transform().position();
    // About 1.5 km/h: 1 m in 2.5 s, from the entrance end towards the back line.
    for (int frame = 0; frame < 60 * 3 && !play.hud().isComp; ++frame) {
        const float v = play.car().speedKmh();
        play.pedals(v < 1.5f ? 0.35f : 0.0f, v > 2.0f ? 0.3f : 0.0f);
        play.seconds(1.0 / 60.0);
        ASSERT_LT(v, 3.0f);
    }
    EXPECT_TRUE(play.hud().isComp);
    EXPECT_GT(glm::distance(play.car().transform().position(), from), 0.7f);
}

TEST(Parking, ACarOverTheLinesNeverParks) {
    struct Case {
        const char* what;
        float across, along, angle;
    };
    const Case cases[] = {
        {"half out of the open end", 0.0f, -2.5f, 0.0f},
        {"over the back line", 0.0f, 1.4f, 0.0f},
        {"over a side line", 0.8f, 0.0f, 0.0f},
        {"in the middle but turned across", 0.0f, 0.0f, 35.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelPlay play(1);
        play.placeInBay(c.across, c.along, c.angle);
        play.shift('P');
        play.seconds(6.0);
        EXPECT_FALSE(play.hud().isComp);
        EXPECT_FALSE(play.hud().parkingImg->activeSelf());
        EXPECT_EQ(play.hud().parkiFill->fillAmount(), 0.0f);
    }
}

TEST(Parking, RollingOverALineStartsTheFillAgain) {
    LevelPlay play(1);
    play.placeInBay(0.0f, 0.0f);
    play.shift('P');
    play.seconds(1.5);
    EXPECT_GT(play.hud().parkiFill->fillAmount(), 0.5f);
    play.placeInBay(0.0f, -2.0f);  // the rear over the open end's line
    play.seconds(0.1);
    EXPECT_EQ(play.hud().parkiFill->fillAmount(), 0.0f);
    play.placeInBay(0.0f, 0.0f);
    EXPECT_NEAR(untilCompleted(play, 10), 5.5, 0.1);
}

TEST(Parking, TheResultKeepsHowWellTheCarWasParked) {
    LevelPlay play(1);
    play.placeInBay(0.3f, -0.4f, -4.0f);
    play.shift('P');
    untilCompleted(play, 10);
    ASSERT_TRUE(play.completed());
    play.seconds(0.1);  // the outcome is stored with the next frame's check
    EXPECT_NEAR(play.prefs().getFloat(game::keys::ParkOffset, 0.0f), 50.0f, 1.0f);
    EXPECT_NEAR(play.prefs().getFloat(game::keys::ParkAngle, 0.0f), 4.0f, 0.2f);
}
