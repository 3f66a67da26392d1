// The physics components on a headless engine: bodies follow transforms (scaled,
// moved, carried), contacts reach both objects' components, and bodies go with the
// components that own them.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSim.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::physics;
using ::testing::ElementsAre;

namespace {

// Writes every contact hook it hears as "<hook> <other object>".
class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    std::vector<Component*> colliders;  // the Contact's otherCollider, per entry
    std::function<void(const Contact&)> onStay;

    int count(const std::string& entry) const {
        return int(std::count(seen.begin(), seen.end(), entry));
    }
    void onTriggerEnter(const Contact& c) override { note("enter", c); }
    void onTriggerStay(const Contact& c) override {
        note("stay", c);
        if (onStay) onStay(c);
    }
    void onTriggerExit(const Contact& c) override { note("exit", c); }
    void onCollisionEnter(const Contact& c) override { note("collide", c); }

private:
    void note(const char* hook, const Contact& c) {
        // Stays are counted, not listed, to keep the journals readable.
        if (!seen.empty() && std::string(hook) == "stay" && seen.back() == "stay " + c.other.name())
            return;
        seen.push_back(std::string(hook) + " " + c.other.name());
        colliders.push_back(c.otherCollider);
    }
};

using test::Spinner;

struct Sim : test::PhysicsSim {
    using PhysicsSim::PhysicsSim;
    std::shared_ptr<GameObject> ground(GameObject* parent = nullptr) {
        auto g = s().create("ground", parent);
        g->add<BoxCollider>(BoxColliderDef{.center = {0, -0.5f, 0}, .size = {100, 1, 100}});
        return g;
    }
    std::shared_ptr<GameObject> box(const std::string& name, glm::vec3 position,
                                    BodyType type = BodyType::Dynamic,
                                    GameObject* parent = nullptr) {
        auto b = s().create(name, parent);
        b->transform().setPosition(position);
        b->add<Rigidbody>(RigidbodyDef{.type = type});
        b->add<BoxCollider>(BoxColliderDef{.size = glm::vec3(0.5f)});
        return b;
    }
};

TEST(PhysicsSystem, BoxesRestOnALevelAtItsScaledSizeAndPlace) {
    // Built at authoring size: a block 10 wide whose top is at 6. Scaled by 0.38 its top
    // is at 2.28 and it ends at x = ±1.9, so a box dropped at x = 3 misses it.
    struct Case {
        const char* name;
        int framesBeforeScaling;  // 0: scaled before the first step, as the game does
    };
    for (const Case c : {Case{"scaled at the start", 0}, Case{"scaled after some steps", 10}}) {
        SCOPED_TRACE(c.name);
        Sim sim;
        std::shared_ptr<GameObject> level;
        sim.scene([&](Scene& s) {
            level = s.create("level");
            sim.ground(level.get());
            auto block = s.create("block", level.get());
            block->transform().setLocalPosition({0, 5, 0});
            block->add<BoxCollider>(BoxColliderDef{.size = {10, 2, 10}});
        });
        sim.seconds(float(c.framesBeforeScaling) / 60.0f);
        level->transform().setLocalScale(glm::vec3(0.38f));
        auto onBlock = sim.box("onBlock", {0, 4, 0});
        auto beside = sim.box("beside", {3, 4, 0});
        sim.seconds(3);
        EXPECT_NEAR(onBlock->transform().position().y, 2.28f + 0.25f, 0.01f);
        EXPECT_NEAR(beside->transform().position().y, 0.25f, 0.01f);
        EXPECT_NEAR(beside->transform().position().x, 3.0f, 0.01f);
        EXPECT_NEAR(glm::length(onBlock->get<Rigidbody>()->velocity()), 0.0f, 0.01f);
    }
}

TEST(PhysicsSystem, TriggerEventsReachBothObjectsWithTheOtherSide) {
    Sim sim({.gravity = {0, 0, 0}});
    std::shared_ptr<GameObject> zone;
    std::shared_ptr<GameObject> mover;
    sim.scene([&](Scene& s) {
        zone = s.create("zone");
        zone->add<BoxCollider>(BoxColliderDef{.size = glm::vec3(2.0f), .isTrigger = true});
        zone->add<ContactLog>();
        mover = sim.box("mover", {-3, 0, 0});
        mover->add<ContactLog>();
    });
    mover->get<Rigidbody>()->setVelocity({5, 0, 0});
    sim.seconds(2);
    const ContactLog& zoneLog = *zone->get<ContactLog>();
    const ContactLog& moverLog = *mover->get<ContactLog>();
    EXPECT_THAT(zoneLog.seen, ElementsAre("enter mover", "stay mover", "exit mover"));
    EXPECT_THAT(moverLog.seen, ElementsAre("enter zone", "stay zone", "exit zone"));
    // Each hears the other's collider.
    for (Component* c : zoneLog.colliders)
        EXPECT_EQ(c, mover->get<BoxCollider>());
    for (Component* c : moverLog.colliders)
        EXPECT_EQ(c, zone->get<BoxCollider>());
    EXPECT_GT(mover->transform().position().x, 3.0f);  // it flew through untouched
}

TEST(PhysicsSystem, CollisionEnterOncePerTouch) {
    Sim sim;
    std::shared_ptr<GameObject> ground;
    std::shared_ptr<GameObject> box;
    sim.scene([&](Scene&) {
        ground = sim.ground();
        ground->add<ContactLog>();
        box = sim.box("box", {0, 1, 0});
        box->add<ContactLog>();
    });
    sim.seconds(2);                           // lands and rests
    box->transform().setPosition({0, 1, 0});  // picked up by code and dropped again
    sim.seconds(2);
    EXPECT_THAT(ground->get<ContactLog>()->seen, ElementsAre("collide box", "collide box"));
    EXPECT_THAT(box->get<ContactLog>()->seen, ElementsAre("collide ground", "collide ground"));
    EXPECT_EQ(box->get<ContactLog>()->colliders.front(), ground->get<BoxCollider>());
}

TEST(PhysicsSystem, ADisabledColliderFiresNothingAndStopsNothing) {
    Sim sim({.gravity = {0, 0, 0}});
    std::shared_ptr<GameObject> offZone;
    std::shared_ptr<GameObject> spot;
    std::shared_ptr<GameObject> wall;
    std::shared_ptr<GameObject> mover;
    sim.scene([&](Scene& s) {
        offZone = s.create("offZone");
        offZone->transform().setPosition({-1.5f, 0, 0});
        offZone->add<BoxCollider>(BoxColliderDef{.size = {1, 2, 2}, .isTrigger = true});
        offZone->add<ContactLog>();
        // The parking-spot rule: the mover switches the spot off from its stay hook.
        spot = s.create("spot");
        spot->transform().setPosition({1.5f, 0, 0});
        spot->add<BoxCollider>(BoxColliderDef{.size = {1, 2, 2}, .isTrigger = true});
        spot->add<ContactLog>();
        wall = s.create("wall");
        wall->transform().setPosition({4, 0, 0});
        wall->add<BoxCollider>(BoxColliderDef{.size = {0.5f, 4, 4}});
        wall->add<ContactLog>();
        mover = sim.box("mover", {-4, 0, 0});
        auto log = mover->add<ContactLog>();
        log->onStay = [](const Contact& c) {
            if (c.otherCollider) c.otherCollider->setEnabled(false);
        };
    });
    offZone->get<BoxCollider>()->setEnabled(false);
    wall->get<BoxCollider>()->setEnabled(false);
    mover->get<Rigidbody>()->setVelocity({4, 0, 0});
    sim.seconds(3);
    EXPECT_TRUE(offZone->get<ContactLog>()->seen.empty());
    EXPECT_THAT(spot->get<ContactLog>()->seen, ElementsAre("enter mover", "stay mover"));
    EXPECT_THAT(mover->get<ContactLog>()->seen, ElementsAre("enter spot", "stay spot"));
    EXPECT_TRUE(wall->get<ContactLog>()->seen.empty());
    EXPECT_GT(mover->transform().position().x, 6.0f);  // straight through the wall
    // Switched on again far from the mover, the spot has nothing to report.
    spot->get<BoxCollider>()->setEnabled(true);
    sim.seconds(0.5f);
    EXPECT_EQ(spot->get<ContactLog>()->seen.size(), 2u);
}

TEST(PhysicsSystem, KinematicBodyFollowsItsTransformAndPushes) {
    Sim sim;
    std::shared_ptr<GameObject> hurdle;
    std::shared_ptr<GameObject> box;
    sim.scene([&](Scene&) {
        sim.ground();
        hurdle = sim.s().create("hurdle");
        hurdle->transform().setPosition({-2, 0.5f, 0});
        hurdle->add<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic});
        hurdle->add<BoxCollider>(BoxColliderDef{.size = {0.4f, 1, 3}});
        box = sim.box("box", {0, 0.25f, 0});
        box->add<ContactLog>();
    });
    sim.seconds(0.5f);
    // Animated from outside, 2 m/s towards the box and 2 m past where it stood.
    for (int i = 0; i < 120; ++i) {
        hurdle->transform().setPosition({-2 + 4.0f * float(i + 1) / 120.0f, 0.5f, 0});
        sim.engine.frame(0.0f);
    }
    const Pose hurdlePose = *sim.physics.world().pose(hurdle->get<Rigidbody>()->body());
    EXPECT_NEAR(hurdlePose.position.x, 2.0f, 1e-4f);
    EXPECT_GT(box->transform().position().x, 2.0f);
    // Shoved ahead, it may slide clear and be caught again: a new touch each time.
    EXPECT_GE(box->get<ContactLog>()->count("collide hurdle"), 1);
}

TEST(PhysicsSystem, BodyParentedToARotatingObjectIsCarriedSmoothly) {
    Sim sim;
    std::shared_ptr<GameObject> table;
    std::shared_ptr<GameObject> box;
    sim.scene([&](Scene& s) {
        sim.ground();
        // A spinning disc over static ground; nothing of it collides.
        table = s.create("table");
        table->add<Spinner>()->setEnabled(false);
        box = sim.box("box", {0, 0.25f, 3});
    });
    sim.seconds(1);
    box->transform().setParent(&table->transform(), true);
    table->get<Spinner>()->setEnabled(true);
    const glm::vec3 local = box->transform().localPosition();
    float largestStep = 0;
    glm::vec3 last = box->transform().position();
    for (int i = 0; i < 240; ++i) {  // 4 s at 45°/s
        sim.engine.frame(0.0f);
        const glm::vec3 now = box->transform().position();
        largestStep = std::max(largestStep, glm::length(now - last));
        last = now;
    }
    // Half a turn round: from z = 3 to z = -3, at 3 m × 45°/s = 2.36 m/s.
    EXPECT_NEAR(box->transform().position().z, -3.0f, 0.02f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 0.02f);
    EXPECT_LT(glm::length(box->transform().localPosition() - local), 0.02f);
    EXPECT_LT(largestStep, 2.36f / 60.0f * 1.1f);  // every frame, no catching up
    const Pose pose = *sim.physics.world().pose(box->get<Rigidbody>()->body());
    EXPECT_LT(glm::length(pose.position - box->transform().position()), 0.05f);

    box->transform().setParent(nullptr, true);
    const glm::vec3 released = box->transform().position();
    sim.seconds(1);
    EXPECT_LT(glm::length(box->transform().position() - released), 0.01f);
}

TEST(PhysicsSystem, CollidersBelowARigidbodyMakeOneCompound) {
    Sim sim;
    std::shared_ptr<GameObject> cart;
    sim.scene([&](Scene& s) {
        sim.ground();
        cart = s.create("cart");
        cart->transform().setPosition({0, 2, 0});
        cart->add<Rigidbody>(RigidbodyDef{.mass = 10});
        for (float x : {-1.0f, 1.0f}) {
            auto foot = s.create("foot", cart.get());
            foot->transform().setLocalPosition({x, 0, 0});
            foot->add<BoxCollider>(
                BoxColliderDef{.center = {0, -0.5f, 0}, .size = {0.4f, 1, 0.4f}});
        }
    });
    sim.seconds(2);
    EXPECT_EQ(sim.physics.world().bodyCount(), 2u);  // the ground and the cart
    EXPECT_EQ(cart->get<Rigidbody>()->colliders().size(), 2u);
    // It stands on both feet: level, its origin a foot's height up.
    EXPECT_NEAR(cart->transform().position().y, 1.0f, 0.01f);
    EXPECT_GT(cart->transform().up().y, 0.9999f);
}

TEST(PhysicsSystem, DestroyingObjectsRemovesTheirBodies) {
    Sim sim;
    std::shared_ptr<GameObject> ground;
    std::shared_ptr<GameObject> box;
    sim.scene([&](Scene&) {
        ground = sim.ground();
        box = sim.box("box", {0, 0.25f, 0});
        auto zone = sim.s().create("zone");
        zone->add<BoxCollider>(BoxColliderDef{.isTrigger = true});
    });
    sim.seconds(0.1f);
    EXPECT_EQ(sim.physics.world().bodyCount(), 3u);
    const BodyId boxBody = box->get<Rigidbody>()->body();
    sim.s().destroy(*box);
    sim.seconds(0.1f);
    EXPECT_FALSE(sim.physics.world().valid(boxBody));
    EXPECT_EQ(sim.physics.world().bodyCount(), 2u);
    sim.s().destroy(*ground);
    sim.seconds(0.1f);
    EXPECT_EQ(sim.physics.world().bodyCount(), 1u);
}

TEST(PhysicsSystem, ACompoundFollowsItsPartsAndItsRigidbodyComingAndGoing) {
    Sim sim;
    std::shared_ptr<GameObject> cart;
    std::vector<std::shared_ptr<GameObject>> feet;
    sim.scene([&](Scene& s) {
        sim.ground();
        cart = s.create("cart");
        cart->transform().setPosition({0, 1, 0});
        cart->add<Rigidbody>();
        for (float x : {-1.0f, 1.0f}) {
            feet.push_back(s.create("foot", cart.get()));
            feet.back()->transform().setLocalPosition({x, 0, 0});
            feet.back()->add<BoxCollider>(BoxColliderDef{.size = {0.4f, 2, 0.4f}});
        }
    });
    sim.seconds(0.5f);
    Rigidbody& body = *cart->get<Rigidbody>();
    sim.s().destroy(*feet[0]);
    sim.seconds(0.1f);
    ASSERT_EQ(body.colliders().size(), 1u);
    EXPECT_EQ(body.colliders().front(), feet[1]->get<BoxCollider>());
    EXPECT_EQ(sim.physics.world().bodyCount(), 2u);

    // Paused (no steps): the rigidbody goes, then its last part.
    sim.engine.setTimeScale(0.0f);
    cart->removeComponent(body);
    sim.seconds(0.1f);
    EXPECT_EQ(feet[1]->get<BoxCollider>()->attachedRigidbody(), nullptr);
    sim.s().destroy(*feet[1]);
    sim.seconds(0.1f);
    sim.engine.setTimeScale(1.0f);
    sim.seconds(0.1f);
    EXPECT_EQ(sim.physics.world().bodyCount(), 1u);  // the ground
}

TEST(PhysicsSystem, ComponentsKeptPastTheirSceneNeverTouchTheWorld) {
    std::shared_ptr<Rigidbody> body;
    std::shared_ptr<BoxCollider> collider;
    {
        auto sim = std::make_unique<Sim>();
        sim->engine.scenes().add(SceneDef{"Other", [](Scene&) {}, {}});
        sim->scene([&](Scene&) {
            sim->ground();
            auto box = sim->box("box", {0, 1, 0});
            body = box->getShared<Rigidbody>();
            collider = box->getShared<BoxCollider>();
        });
        sim->seconds(0.5f);
        sim->engine.scenes().load("Other");
        sim->seconds(0.1f);
        EXPECT_EQ(sim->physics.world().bodyCount(), 0u);
        EXPECT_TRUE(body->body().isNull());
        body->setVelocity({1, 2, 3});
        body->setKinematic(true);
        EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
        sim->seconds(0.1f);
        EXPECT_EQ(sim->physics.world().bodyCount(), 0u);
    }
    // Engine and world are gone; the components are still readable and inert.
    body->setKinematic(false);
    body->setVelocity({1, 0, 0});
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0.0f));
    EXPECT_TRUE(collider->body().isNull());
    EXPECT_FALSE(body->alive());
}

TEST(PhysicsSystem, AWorldThatGoesFirstIsLetGoOf) {
    // Wrong shutdown order: the system dies while the scene still holds bodies.
    // (Not added to the engine, which would go on stepping it.)
    auto physics = std::make_unique<PhysicsSystem>();
    Engine engine{EngineConfig{.headless = true}};
    engine.services().provide(*physics);
    auto box = engine.scene().create("box");
    box->add<Rigidbody>();
    auto collider = box->add<BoxCollider>();
    physics->prepare();
    ASSERT_FALSE(collider->body().isNull());
    engine.services().withdraw<PhysicsSystem>();
    physics.reset();
    EXPECT_TRUE(collider->body().isNull());
    EXPECT_TRUE(box->get<Rigidbody>()->body().isNull());
    engine.scene().destroy(*box);
    engine.frame(0.0f);  // the components' destruction touches nothing
}

}  // namespace

// Notes where its object's transform is when a physics step's hooks run.
class StepWitness : public Component {
public:
    std::vector<glm::vec3> seen;
    void onPhysicsStep() override { seen.push_back(transform().position()); }
};

TEST(PhysicsSystem, AnInterpolatedBodyIsWrittenOnceAFrameAndItsHooksSeeTheLastFrame) {
    // A falling box at 60 frames a second over 50 steps: a frame with a step writes its
    // transform after the step only, a frame without one in its input phase; the
    // step's hooks see it as the frame before left it.
    Sim sim;
    std::shared_ptr<GameObject> box;
    sim.scene([&](Scene& s) {
        box = s.create("box");
        box->transform().setPosition({0, 20, 0});
        box->add<Rigidbody>(RigidbodyDef{.interpolate = true});
        box->add<BoxCollider>(BoxColliderDef{.size = glm::vec3(0.5f)});
    });
    sim.seconds(0.5f);
    auto* witness = box->add<StepWitness>().get();
    sim.engine.frame(0.0f);  // its start
    int stepping = 0, still = 0;
    for (int i = 0; i < 60; ++i) {
        const glm::vec3 before = box->transform().position();
        const std::uint64_t stamp = box->transform().changeStamp();
        const std::size_t steps = witness->seen.size();
        sim.engine.frame(0.0f);
        const glm::vec3 after = box->transform().position();
        EXPECT_LT(after.y, before.y) << "frame " << i;  // it moves every frame
        EXPECT_EQ(box->transform().changeStamp(), stamp + 1) << "frame " << i;
        if (witness->seen.size() > steps) {
            ++stepping;
            EXPECT_EQ(witness->seen[steps], before) << "frame " << i;
        } else {
            ++still;
        }
    }
    EXPECT_EQ(stepping, 50);
    EXPECT_EQ(still, 10);
}

// The pull after each step keeps its list of dynamic bodies between steps; a body that
// turns dynamic, comes back on or arrives is written from its next step on.
TEST(PhysicsSystem, ABodyThatBecomesDynamicIsWrittenFromItsNextStep) {
    const std::vector<std::pair<const char*, std::function<void(Sim&, GameObject&)>>> cases = {
        {"turned dynamic",
         [](Sim& sim, GameObject& box) {
             box.get<Rigidbody>()->setKinematic(true);
             sim.seconds(0.2f);
             box.get<Rigidbody>()->setKinematic(false);
         }},
        {"switched back on",
         [](Sim& sim, GameObject& box) {
             box.setActive(false);
             sim.seconds(0.2f);
             box.setActive(true);
         }},
        {"added",
         [](Sim& sim, GameObject& box) {
             sim.seconds(0.2f);
             box.add<Rigidbody>();
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        Sim sim;
        std::shared_ptr<GameObject> falling;
        sim.scene([&](Scene&) {
            sim.ground();
            sim.box("resting", {2, 0.25f, 0});
            falling = sim.s().create("falling");
            falling->transform().setPosition({0, 5, 0});
            falling->add<BoxCollider>(BoxColliderDef{.size = glm::vec3(0.5f)});
            if (std::string(name) != "added") falling->add<Rigidbody>();
        });
        sim.seconds(0.1f);  // the list is gathered
        change(sim, *falling);
        const float before = falling->transform().position().y;
        sim.seconds(0.3f);
        EXPECT_LT(falling->transform().position().y, before - 0.1f);
    }
}
