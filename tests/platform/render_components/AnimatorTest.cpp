/*
 * Runs clips, animators, mesh bounds and the choice of main camera through a headless engine.
 * Tests on the AnimWorld fixture call make() first, because that creates the object and starts the
 * scene; seconds() then runs frames, and the transform is read back. Clip keys hold offsets from
 * the rest pose, so an expected position is the rest x of 1 plus the sampled value. The other
 * tests sample a clip directly or build objects in an engine of their own.
 */
#include "platform/core/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::render;

namespace {

// Goes out to the offset at half the length and back to zero at the end, so a loop has no jump.
// For length 4 and offset 6 it gives 3 at 1 s, 6 at 2 s and 0 at 4 s.
AnimationClip slide(float length, glm::vec3 offset) {
    return AnimationClip{
        .keys = {{.time = 0}, {.time = length / 2, .position = offset}, {.time = length}},
        .length = length};
}

struct AnimWorld : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    // Null until make() has started the scene; seconds() works without it, but x() would
    // dereference null.
    std::shared_ptr<GameObject> object;
    Animator* make(AnimatorDef def) {
        // The scene is built inside engine.start(), through this callback. It holds its own copy
        // of def and reaches the fixture's object by reference.
        engine.scenes().add(SceneDef{"S",
                                     [&, def](Scene& s) {
                                         object = s.create("hurdle");
                                         // The position is set before the animator is added, and
                                         // the tests count on x = 1 as the rest pose.
                                         object->transform().setLocalPosition({1, 0, 0});
                                         object->add<Animator>(def);
                                     },
                                     {}});
        engine.start("S");
        return object->get<Animator>();
    }
    void seconds(double s) {
        // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so a product
        // such as 0.3 * 60 landing just below 18 isn't cut to 17.
        const int frames = static_cast<int>(s * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.frame(0);
    }
    float x() const { return object->transform().localPosition().x; }
};

}  // namespace

TEST(AnimationClip, SamplesBetweenKeysWrapsWhenLoopingAndHoldsOtherwise) {
    AnimationClip spin{.keys = {{.time = 0}, {.time = 4, .rotation = {0, 360, 0}}}, .length = 4};
    // A quarter of the way through 4 s gives 360 / 4 = 90; time 5 wraps to 1 and gives the same.
    EXPECT_FLOAT_EQ(spin.sample(1).rotation.y, 90);
    EXPECT_FLOAT_EQ(spin.sample(5).rotation.y, 90);  // looped
    spin.loop = false;
    // Without looping, a time past the end stays on the last key.
    EXPECT_FLOAT_EQ(spin.sample(9).rotation.y, 360);
    AnimationClip eased{
        .keys = {{.time = 0}, {.time = 1, .position = {2, 0, 0}, .ease = Ease::Smooth}}};
    // Smooth easing is symmetric, so halfway in time is halfway in distance; at a quarter, linear
    // motion would give exactly 0.5.
    EXPECT_FLOAT_EQ(eased.sample(0.5f).position.x, 1.0f);
    EXPECT_LT(eased.sample(0.25f).position.x, 0.5f);  // slow start
    // A clip without keys gives the neutral pose, whose scale is one, not zero.
    EXPECT_EQ(AnimationClip{}.sample(3).scale, glm::vec3(1));
}

TEST_F(AnimWorld, PlaysOffsetsFromTheRestPoseOnGameTime) {
    make(AnimatorDef{.clip = slide(4, {6, 0, 0})});
    seconds(1.0);
    // One second is half the way to the peak at 2 s, so the offset is 3. The tolerance is one
    // frame of travel: 3 units a second over 60 frames is 0.05.
    EXPECT_NEAR(x(), 1 + 3, 0.05f);
    engine.setTimeScale(0);
    seconds(1.0);
    EXPECT_NEAR(x(), 1 + 3, 0.05f);  // stands still while paused
    engine.setTimeScale(1);
    // Only 1 + 3 = 4 s of game time have passed, because the paused second doesn't count.
    seconds(3.0);
    EXPECT_NEAR(x(), 1, 0.05f);  // a full loop later, back at rest
}

TEST_F(AnimWorld, DisablingFreezesAndEnablingGoesOn) {
    auto* a = make(AnimatorDef{.clip = slide(4, {6, 0, 0}), .enabled = false});
    seconds(1.0);
    EXPECT_FLOAT_EQ(x(), 1);
    a->setEnabled(true);
    seconds(1.0);
    const float at = x();
    // Had the disabled second counted, the clip would be at its peak and x would be 7.
    EXPECT_NEAR(at, 4, 0.05f);
    a->setEnabled(false);
    seconds(1.0);
    // Disabling keeps the pose reached, with no return to rest.
    EXPECT_FLOAT_EQ(x(), at);
}

TEST_F(AnimWorld, AFlagClipPlaysWhileItsFlagIsTrueThenTheRestPoseComesBack) {
    AnimationClip pulse{
        .keys = {{.time = 0}, {.time = 0.3f, .scale = glm::vec3(1.5f)}, {.time = 0.6f}},
        .length = 0.6f};
    // There is no base clip, so the scale stays at rest until the flag is set.
    auto* a = make(AnimatorDef{.flagClips = {{"Collision", pulse}}});
    seconds(0.5);
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1));
    a->setBool("Collision", true);
    EXPECT_TRUE(a->getBool("Collision"));
    seconds(0.3);
    EXPECT_NEAR(object->transform().localScale().x, 1.5f, 0.03f);
    a->setBool("Collision", false);
    seconds(0.1);
    // Rest is back at once; a clip still playing at 0.4 s would show about 1.33.
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(a->getBool("Unknown"));
}

TEST_F(AnimWorld, APhysicsTimedAnimatorAdvancesOnlyWithThePhysicsSteps) {
    make(AnimatorDef{.clip = slide(4, {6, 0, 0}), .physicsTimed = true});
    seconds(1.0);  // 50 steps of 0.02 s
    // One physics step moves x by 0.06, so this tolerance would catch a single step too many or
    // too few.
    EXPECT_NEAR(x(), 4, 0.01f);
}

TEST_F(AnimWorld, AClipHoldingStillLeavesTheTransformUnchangedButStillOwnsIt) {
    // Out for the first second, held there for two, back in the last.
    AnimationClip hold{.keys = {{.time = 0},
                                {.time = 1, .position = {6, 0, 0}},
                                {.time = 3, .position = {6, 0, 0}},
                                {.time = 4}},
                       .length = 4};
    make(AnimatorDef{.clip = hold, .physicsTimed = true});
    seconds(1.5);
    EXPECT_FLOAT_EQ(x(), 7);
    // The stamp is taken at 1.5 s and compared at 2.5 s, both inside the hold from 1 s to 3 s.
    const auto stamp = object->transform().changeStamp();
    seconds(1.0);
    EXPECT_EQ(object->transform().changeStamp(), stamp);  // nothing written while it holds
    // Skipping writes just because the clip's value hasn't changed would leave x at 0 here.
    object->transform().setLocalPosition({0, 0, 0});      // moved by someone else
    seconds(0.1);
    EXPECT_FLOAT_EQ(x(), 7);  // put back where the clip holds it
    seconds(1.0);
    // 3.6 s have been played, so 0.4 of the way back remains: 1 + 2.4.
    EXPECT_NEAR(x(), 1 + 6 * 0.4f, 0.05f);  // and on its way back
}

TEST(MeshRenderer, WorldBoundsFollowTheHierarchy) {
    Engine engine{EngineConfig{.headless = true}};
    auto parent = engine.scene().create("level");
    parent->transform().setLocalScale(glm::vec3(0.5f));
    auto child = engine.scene().create("box", parent.get());
    child->transform().setLocalPosition({4, 0, 0});
    child->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto mesh = std::make_shared<MeshData>();
    mesh->bounds = Aabb{{-2, -1, -1}, {2, 1, 1}};
    auto* r = child->add<MeshRenderer>(MeshRendererDef{.mesh = mesh}).get();
    const Aabb b = r->worldBounds();
    // The parent's scale applies to the child's position, 4 * 0.5 = 2, and to its box: the half
    // length of 2 becomes 1 along z, and the half width of 1 becomes 0.5 along x.
    EXPECT_NEAR(b.center().x, 2, 1e-5f);
    EXPECT_NEAR(b.halfExtents().x, 0.5f, 1e-5f);  // the long side turned onto z
    EXPECT_NEAR(b.halfExtents().z, 1.0f, 1e-5f);
    const auto version = r->materialVersion();
    r->setMaterial(Material{"hit", {1, 0, 0, 1}});
    r->setMaterial(Material{"hit", {1, 0, 0, 1}});
    // Setting an equal material again is no change, so the version goes up once, not twice.
    EXPECT_EQ(r->materialVersion(), version + 1);
}

TEST(Camera, TheMainCameraIsTheFirstActiveOneMarkedMain) {
    Engine engine{EngineConfig{.headless = true}};
    auto a = engine.scene().create("a")->add<Camera>(CameraDef{.main = false});
    auto b = engine.scene().create("b")->add<Camera>(CameraDef{.main = true});
    // The mark outweighs creation order; once b is inactive, the unmarked a serves as the
    // fallback.
    EXPECT_EQ(Camera::mainOf(engine.scene()), b.get());
    b->gameObject().setActive(false);
    EXPECT_EQ(Camera::mainOf(engine.scene()), a.get());
    a->setFarClipDistance(0.0f);
    // A far distance of zero is not taken as given; the far plane stays beyond the near one.
    EXPECT_GT(a->farClipDistance(), a->nearClip);
}
