// The animator's clips as the game uses them: a turntable turning for ever, a flag clip
// taking over from the default clip and handing back, a one-shot clip holding its end.
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace platform::render {
namespace {

struct Animated : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    std::shared_ptr<GameObject> object;
    Animator* animator = nullptr;

    void make(AnimatorDef def, glm::vec3 rest = {0, 0, 0}) {
        engine.scenes().add(SceneDef{"S", [&, def, rest](Scene& s) {
                                         object = s.create("prop");
                                         object->transform().setLocalPosition(rest);
                                         animator = object->add<Animator>(def).get();
                                     }});
        engine.start("S");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0);
    }
    float heading() const { return object->transform().heading(); }
    glm::vec3 position() const { return object->transform().localPosition(); }
};

TEST_F(Animated, ATurntableTurnsOnPastFullCircleWithoutJumping) {
    make({.clip = AnimationClip{.keys = {{.time = 0}, {.time = 4, .rotation = {0, 360, 0}}},
                                .length = 4}});
    const glm::vec3 forward0 = object->transform().forward();
    float worst = 0.0f, turned = 0.0f;
    glm::vec3 last = forward0;
    for (int i = 0; i < 60 * 9; ++i) {  // 9 s: past two wraps
        engine.frame(0);
        const glm::vec3 f = object->transform().forward();
        const float step = glm::degrees(std::acos(std::clamp(glm::dot(f, last), -1.0f, 1.0f)));
        worst = std::max(worst, step);
        turned += step;
        last = f;
    }
    EXPECT_NEAR(worst, 90.0f / 60.0f, 0.05f);  // an even 1.5° per frame, wraps included
    EXPECT_NEAR(turned, 9.0f * 90.0f, 1.0f);
}

TEST_F(Animated, AFlagClipReplacesTheDefaultClipAndHandsBackToIt) {
    const AnimationClip sway{.keys = {{.time = 0}, {.time = 1, .position = {2, 0, 0}}, {.time = 2}},
                             .length = 2};
    const AnimationClip lift{.keys = {{.time = 0}, {.time = 0.5f, .position = {0, 3, 0}}},
                             .length = 0.5f,
                             .loop = false};
    make({.clip = sway, .flagClips = {{"Collision", lift}}}, {5, 0, 0});
    frames(30);
    EXPECT_NEAR(position().x, 6.0f, 0.02f);
    EXPECT_FLOAT_EQ(position().y, 0.0f);

    animator->setBool("Collision", true);
    frames(15);  // the flag clip from its start, with no sway
    EXPECT_NEAR(position().y, 1.5f, 0.07f);
    EXPECT_NEAR(position().x, 5.0f, 1e-4f);
    frames(60);  // not looping: it holds its last key
    EXPECT_NEAR(position().y, 3.0f, 1e-4f);

    animator->setBool("Collision", false);
    frames(30);  // the default clip again, from its start
    EXPECT_NEAR(position().x, 6.0f, 0.02f);
    EXPECT_FLOAT_EQ(position().y, 0.0f);
}

TEST_F(Animated, AFlagSetBeforeTheFirstFramePlaysItsClipFromTheStart) {
    const AnimationClip pulse{
        .keys = {{.time = 0}, {.time = 1, .scale = glm::vec3(2)}}, .length = 1, .loop = false};
    make({.flagClips = {{"Collision", pulse}}});
    animator->setBool("Collision", true);
    frames(30);
    EXPECT_NEAR(object->transform().localScale().x, 1.5f, 0.02f);
}

}  // namespace
}  // namespace platform::render
