// The lever on the real level scene: it alone chooses the car's direction, and its
// labels, the reversing lights and the car's motion agree.
#include "LevelPlay.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using test::LevelPlay;

namespace {

// The middle of level 1's long straight: 20 m clear ahead and behind.
constexpr glm::vec3 kOpenRoad{0.0f, 0.0f, 0.0f};

enum class Then { Stopped, Forward, Backward, Slower };

struct Case {
    char lever;
    float throttle, brake;
    float startKmh;  // reached in the start's own direction before the lever moves
    Then then;       // 2 s later
};

std::string describe(const Case& c) {
    return std::string("lever ") + c.lever + " throttle " + std::to_string(c.throttle) + " brake " +
           std::to_string(c.brake) + " from " + std::to_string(c.startKmh) + " km/h";
}

}  // namespace

TEST(GearLever, AloneChoosesTheDirection) {
    const Case cases[] = {
        {'P', 0, 0, 0, Then::Stopped},   {'P', 1, 0, 0, Then::Stopped},
        {'P', 0, 0, 10, Then::Stopped},  {'D', 1, 0, 0, Then::Forward},
        {'D', 0, 1, 0, Then::Stopped},   {'D', 0, 1, 15, Then::Stopped},
        {'D', 1, 1, 0, Then::Stopped},   {'D', 0, 0, 0, Then::Stopped},
        {'D', 0, 0, 10, Then::Slower},   {'D', 1, 0, -8, Then::Forward},
        {'R', 1, 0, 0, Then::Backward},  {'R', 0, 1, 0, Then::Stopped},
        {'R', 0, 1, -10, Then::Stopped}, {'R', 1, 1, 0, Then::Stopped},
        {'R', 1, 0, 10, Then::Backward}, {'R', 0, 0, -10, Then::Slower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        LevelPlay play(1);
        play.place(kOpenRoad, 0.0f);
        if (c.startKmh != 0.0f) play.reach(c.startKmh);
        play.shift(c.lever);
        play.pedals(c.throttle, c.brake);
        // The most the car went against the lever's way, and its fastest either way.
        const float way = c.lever == 'R' ? -1.0f : 1.0f;
        float against = 0.0f;
        const float start = play.car().speedKmh();
        for (int frame = 0; frame < 120; ++frame) {
            play.seconds(1.0 / 60.0);
            const float v = play.car().speedKmh();
            if (frame >= 60) against = std::max(against, -way * v);
        }
        const float v = play.car().speedKmh();
        switch (c.then) {
            case Then::Stopped:
                EXPECT_NEAR(v, 0.0f, 0.3f);
                break;
            case Then::Forward:
                EXPECT_GT(v, 8.0f);
                break;
            case Then::Backward:
                EXPECT_LT(v, -5.0f);
                break;
            case Then::Slower:
                EXPECT_LT(std::fabs(v), std::fabs(start));
                EXPECT_GE(v * start, 0.0f);  // rolling on the same way, never turned round
                break;
        }
        // Once the lever has had a second to win, the car never goes against it (P and
        // rolling on without pedals have no way of their own).
        if (c.lever != 'P' && c.then != Then::Slower) {
            EXPECT_LT(against, 0.3f);
        }
    }
}

TEST(GearLever, LabelsLightsAndMotionAgree) {
    LevelPlay play(1);
    play.place(kOpenRoad, 0.0f);
    auto colour = [&](const std::shared_ptr<platform::GameObject>& label) {
        return label->get<platform::ui::Text>()->color();
    };
    const platform::ui::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, white{1, 1, 1, 1};
    platform::GameObject& lights = play.car().gameObject().child(0);
    ASSERT_EQ(lights.name(), "reversingLights");
    struct Step {
        char lever;
        int position;
        platform::ui::Color p, d, r;
        bool lightsOn;
        float way;  // of the car under throttle
    };
    // R then P: the lights go out with the lever.
    for (const Step& s :
         {Step{'D', 1, white, green, white, false, 1}, Step{'R', 2, white, white, green, true, -1},
          Step{'P', 0, red, white, white, false, 0}, Step{'R', 2, white, white, green, true, -1},
          Step{'D', 1, white, green, white, false, 1}}) {
        SCOPED_TRACE(std::string("lever ") + s.lever);
        play.shift(s.lever);
        EXPECT_EQ(play.lever().g, s.position);
        EXPECT_EQ(colour(play.hud().p), s.p);
        EXPECT_EQ(colour(play.hud().d), s.d);
        EXPECT_EQ(colour(play.hud().r), s.r);
        EXPECT_EQ(lights.activeSelf(), s.lightsOn);
        play.pedals(1, 0);
        play.seconds(0.6);
        const float v = play.car().speedKmh();
        if (s.way == 0) {
            EXPECT_NEAR(v, 0.0f, 0.3f);
        } else {
            EXPECT_GT(s.way * v, 2.0f);
        }
        play.pedals(0, 1);
        play.seconds(1.5);
    }
}
