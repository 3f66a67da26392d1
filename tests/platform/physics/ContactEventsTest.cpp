/*
 * Steps small physics worlds and checks the contact events each step returns: enter, stay and exit
 * for triggers, a single enter for solid touches. Each test builds its own World, places bodies,
 * steps it by kStep and filters or counts the events by kind. Two tests switch gravity off so that
 * bodies stay where they are teleported; the others let bodies fall and rest on a ground.
 */
#include "PhysicsTestWorld.h"

#include "platform/physics/World.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <string>

namespace platform::physics {
namespace {

using test::addBox;
using test::addGround;
using test::kStep;
using test::ofKind;

// User data values that tell the two sides of an event apart; a second trigger or body in a test
// takes the value plus one.
constexpr std::uint64_t kTrigger = 100;
constexpr std::uint64_t kBody = 200;

// A per-step trace for one pair, e.g. "..ES.S.SX.." style, to compare whole sequences.
char traceOf(const std::vector<ContactEvent>& events) {
    // The step that enters must also report a stay, and the step that exits must not. Any other
    // mix, such as an enter alone or a collision event, becomes '?' and fails the comparison.
    const bool enter = !ofKind(events, ContactKind::TriggerEnter).empty();
    const bool stay = !ofKind(events, ContactKind::TriggerStay).empty();
    const bool exit = !ofKind(events, ContactKind::TriggerExit).empty();
    if (enter && stay && !exit) return 'E';
    if (stay && !enter && !exit) return 'S';
    if (exit && !enter && !stay) return 'X';
    if (events.empty()) return '.';
    return '?';
}

TEST(ContactEvents, TriggerEnterStayExitFollowTheRealOverlap) {
    World world({.gravity = {0, 0, 0}});
    addBox(world, BodyType::Static, {0, 0, 0}, glm::vec3(1.0f), kTrigger, true);
    const BodyId box = addBox(world, BodyType::Dynamic, {-3, 0, 0}, glm::vec3(0.25f), kBody);

    // Slide the box through in 0.1 m steps: it overlaps the trigger for |x| < 1.25,
    // i.e. from x = -1.2 to x = 1.2, which is steps 18 to 42.
    std::string trace;
    // Teleporting to a position computed from i, with no gravity, keeps the overlap steps
    // predictable.
    for (int i = 0; i <= 60; ++i) {
        world.teleport(box, {-3.0f + 0.1f * float(i), 0, 0}, glm::identity<glm::quat>());
        const auto& events = world.step(kStep);
        for (const ContactEvent& e : events) {
            // Trigger events put the trigger in a and the visiting body in b.
            ASSERT_EQ(e.userDataA, kTrigger);
            ASSERT_EQ(e.userDataB, kBody);
            ASSERT_EQ(e.b, box);
        }
        trace += traceOf(events);
    }
    // Step 18 (x = -1.2) enters, 19 to 42 are the 24 stays, step 43 (x = 1.3) exits and 44 to 60
    // are 17 empty steps: 61 in all, one per pass of the loop.
    const std::string expected =
        std::string(18, '.') + "E" + std::string(24, 'S') + "X" + std::string(17, '.');
    EXPECT_EQ(trace, expected);
}

TEST(ContactEvents, OverlappingBoundsAloneFireNothing) {
    World world({.gravity = {0, 0, 0}});
    addBox(world, BodyType::Static, {0, 0, 0}, glm::vec3(1.0f), kTrigger, true);
    const BodyId round = world.create({.type = BodyType::Static,
                                       .position = {10, 0, 0},
                                       .shape = CylinderShapeDef{.radius = 1, .halfHeight = 1},
                                       .isTrigger = true,
                                       .userData = kTrigger + 1});
    // In the corner of the cylinder's bounding box, clear of the cylinder itself.
    const BodyId box = addBox(world, BodyType::Dynamic, {10.85f, 0, 0.85f}, glm::vec3(0.1f), kBody);
    // The box's nearest corner is 0.85 - 0.1 = 0.75 from the axis in both x and z, about 1.06 away
    // and outside the radius of 1, though well within the bounds.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(world.step(kStep).empty());

    // Now the nearest corner is 0.5 off in x and z, about 0.71 from the axis, so the shapes really
    // overlap.
    world.teleport(box, {10.6f, 0, 0.6f}, glm::identity<glm::quat>());
    const auto events = ofKind(world.step(kStep), ContactKind::TriggerEnter);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, round);

    // Two triggers overlapping each other say nothing.
    world.teleport(box, {30, 0, 0}, glm::identity<glm::quat>());
    world.step(kStep);
    // This trigger spans x from 0 to 1, inside the first one's -1 to 1. The plain box is far away,
    // so an enter could only come from the two triggers.
    addBox(world, BodyType::Dynamic, {0.5f, 0, 0}, glm::vec3(0.5f), kBody + 1, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ofKind(world.step(kStep), ContactKind::TriggerEnter).empty());
}

// The parking spot counts stays while the car rests, and a resting body goes to sleep:
// a plain box and a compound chassis (the car's) alike.
TEST(ContactEvents, StaysContinueWhileTheBodySleepsInside) {
    const ShapeDef shapes[] = {
        BoxShapeDef{.halfExtents = glm::vec3(0.5f)},
        CompoundShapeDef{.children = {{.shape = BoxShapeDef{.halfExtents = glm::vec3(0.5f)}}}},
    };
    for (const ShapeDef& shape : shapes) {
        SCOPED_TRACE(shape.index() == 0 ? "box" : "compound");
        World world;
        addGround(world);
        // The trigger reaches from y = 0 to 2 and the body starts with its underside at 0.1, so
        // they overlap from the first step to the last. That is why the stays must equal the
        // steps, the entering one included.
        addBox(world, BodyType::Static, {0, 1, 0}, {2, 1, 2}, kTrigger, true);
        const BodyId body = world.create(BodyDef{.type = BodyType::Dynamic,
                                                 .mass = 1.0f,
                                                 .position = {0, 0.6f, 0},
                                                 .shape = shape,
                                                 .userData = kBody});
        int enters = 0;
        int stays = 0;
        // Has to be long enough for the body to settle and fall asleep, which the last check of
        // the loop confirms.
        const int steps = 300;
        for (int i = 0; i < steps; ++i) {
            const auto& events = world.step(kStep);
            enters += int(ofKind(events, ContactKind::TriggerEnter).size());
            stays += int(ofKind(events, ContactKind::TriggerStay).size());
            EXPECT_TRUE(ofKind(events, ContactKind::TriggerExit).empty()) << "step " << i;
        }
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(stays, steps);
        // Without this the stay count would prove nothing about sleeping bodies.
        EXPECT_EQ(world.bulletBody(body)->getActivationState(), ISLAND_SLEEPING);
    }
}

TEST(ContactEvents, CollisionEnterFiresOncePerTouch) {
    World world;
    const BodyId ground = addGround(world, 1);
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 1, 0}, glm::vec3(0.5f), kBody);

    std::vector<ContactEvent> hits;
    // Adds to hits across calls, so the sizes checked below are running totals. A failed ASSERT
    // inside leaves only this lambda, not the test.
    auto runFor = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            for (const ContactEvent& e : world.step(kStep)) {
                ASSERT_EQ(e.kind, ContactKind::CollisionEnter);
                hits.push_back(e);
            }
        }
    };
    runFor(150);  // falls, lands, settles
    ASSERT_EQ(hits.size(), 1u);
    // Which body comes first in a collision event is not assumed; the checks below follow
    // whichever order was reported.
    const bool groundFirst = hits[0].a == ground;
    EXPECT_EQ(groundFirst ? hits[0].b : hits[0].a, box);
    EXPECT_EQ(groundFirst ? hits[0].userDataB : hits[0].userDataA, kBody);
    // The normal points from b to a: up when the box is a.
    EXPECT_NEAR(hits[0].normal.y, groundFirst ? -1.0f : 1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(hits[0].impulse, 0.0f);

    // Sliding along keeps the same touch.
    world.setLinearVelocity(box, {3, 0, 0});
    // The total staying at 1 means that these 50 steps of sliding added no new enter.
    runFor(50);
    EXPECT_EQ(hits.size(), 1u);

    // Lifted clear, it lands again: a second touch.
    world.teleport(box, {0, 2, 0}, glm::identity<glm::quat>());
    // From y = 2 the box's underside is 1.5 m up, so the old contact has ended before it lands.
    runFor(150);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(ContactEvents, DisabledTriggerReportsExitThenNothing) {
    World world;
    addGround(world);
    const BodyId trigger = addBox(world, BodyType::Static, {0, 1, 0}, {2, 1, 2}, kTrigger, true);
    const BodyId box = addBox(world, BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f), kBody);
    // These steps let the overlap and the landing on the ground be reported first, leaving the
    // exit as the only event after the trigger is disabled.
    world.step(kStep);
    world.step(kStep);

    ASSERT_TRUE(world.setEnabled(trigger, false));
    EXPECT_FALSE(world.isEnabled(trigger));
    const auto events = world.step(kStep);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ContactKind::TriggerExit);
    EXPECT_EQ(events[0].userDataA, kTrigger);
    EXPECT_EQ(events[0].userDataB, kBody);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(world.step(kStep).empty());

    // Moving the disabled trigger around does not wake it either.
    world.teleport(trigger, {0, 1.1f, 0}, glm::identity<glm::quat>());
    EXPECT_TRUE(world.step(kStep).empty());

    ASSERT_TRUE(world.setEnabled(trigger, true));
    // The box has not been moved, yet enabling the trigger again counts as a fresh overlap with
    // its own enter.
    EXPECT_EQ(ofKind(world.step(kStep), ContactKind::TriggerEnter).size(), 1u);
    EXPECT_TRUE(world.valid(box));
}

TEST(ContactEvents, BodyLeavingTheSimulationInsideATriggerReportsExit) {
    // Both ways of leaving must end the overlap alike; they differ only in whether the body's id
    // stays valid.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disabled");
        World world;
        addGround(world);
        const BodyId trigger =
            addBox(world, BodyType::Static, {0, 1, 0}, {2, 1, 2}, kTrigger, true);
        const BodyId box = addBox(world, BodyType::Dynamic, {0, 0.5f, 0}, glm::vec3(0.5f), kBody);
        // The pair has to be known as overlapping before the body goes, or there would be no exit
        // to report.
        world.step(kStep);

        if (destroy) {
            ASSERT_TRUE(world.destroy(box));
        } else {
            ASSERT_TRUE(world.setEnabled(box, false));
        }
        // Handed out with the next call even when it steps nothing.
        const auto events = world.step(0.0f);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, ContactKind::TriggerExit);
        EXPECT_EQ(events[0].a, trigger);
        EXPECT_EQ(events[0].userDataB, kBody);
        // After a destroy the id in the event is already dead, so the user data is what still
        // identifies the body that left.
        EXPECT_EQ(world.valid(events[0].b), !destroy);
        // The exit is reported once and not repeated by later steps.
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(world.step(kStep).empty());
    }
}

}  // namespace
}  // namespace platform::physics
