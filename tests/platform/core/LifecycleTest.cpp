/*
 * Drives a headless engine frame by frame and checks when components are created, activated,
 * started, stepped and destroyed. Most tests build one scene through `World`, whose `Recorder`
 * components write each hook to a shared journal, and compare that journal or the recorders'
 * counters after a number of frames. The scene is laid out and its active components are created
 * inside `engine.start`; starts and updates need a frame. The later tests use small components and
 * systems of their own for exceptions, the static `Instance` slot and the order of destruction.
 */
#include "Recorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"
#include "platform/core/System.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using test::Journal;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

// Scenes keep a pointer to this object, so it must stay where it was built for as long as the
// engine may lay one out.
struct World {
    Engine engine{EngineConfig{.headless = true}};
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    void scene(std::function<void(Scene&, World&)> layout) {
        // The layout is captured by value because the scene definition keeps it after this call
        // returns.
        engine.scenes().add(SceneDef{"S", [this, layout](Scene& s) { layout(s, *this); }, {}});
        engine.start("S");
    }
    std::shared_ptr<Recorder> recorder(Scene& s, const std::string& label,
                                       GameObject* parent = nullptr) {
        return s.create(label, parent)->add<Recorder>(journal, label);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.0f);
    }
};

}  // namespace

TEST(Lifecycle, CreationRunsInLayoutOrderAndStartAfterEveryCreation) {
    World w;
    w.scene([](Scene& s, World& w) {
        auto a = w.recorder(s, "a");
        // b's creation instantiates a template; its objects are created inside b's.
        auto b = w.recorder(s, "b");
        // Set after `add` has returned, yet it still runs: creation waits until the layout is
        // finished.
        b->whenCreated = [&w](Recorder& self) {
            self.scene().instantiate(Prefab{"t", [&w](Scene& s, GameObject*) {
                                                auto root = s.create("t");
                                                root->add<Recorder>(w.journal, "t");
                                                root->add<Recorder>(w.journal, "t2");
                                                return root;
                                            }});
        };
        w.recorder(s, "c");
    });
    // The template's objects are created in full between "b.create" and "b.activate", before "c"
    // gets its turn.
    EXPECT_THAT(*w.journal,
                ElementsAre("a.create", "a.activate", "b.create", "t.create", "t.activate",
                            "t2.create", "t2.activate", "b.activate", "c.create", "c.activate"));
    w.journal->clear();
    w.frames(1);
    // Starts follow activation order; per-frame steps the order components were added.
    EXPECT_THAT(*w.journal,
                ElementsAre("a.start", "t.start", "t2.start", "b.start", "c.start", "a.update",
                            "b.update", "c.update", "t.update", "t2.update"));
}

TEST(Lifecycle, InactiveObjectsAreCreatedOnFirstActivation) {
    World w;
    std::shared_ptr<GameObject> panel;
    w.scene([&](Scene& s, World& w) {
        panel = s.create("panel");
        // Turned off before the child is added, and so before creation, which is why the journal
        // stays empty.
        panel->setActive(false);
        w.recorder(s, "child", panel.get());
    });
    EXPECT_TRUE(w.journal->empty());
    w.frames(2);
    // Three switches between two frames: creation happens once, on the first, while each switch is
    // reported. The start waits for the next frame and so happens once too.
    panel->setActive(true);
    panel->setActive(false);
    panel->setActive(true);
    w.frames(1);
    EXPECT_THAT(*w.journal, ElementsAre("child.create", "child.activate", "child.deactivate",
                                        "child.activate", "child.start", "child.update"));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotStartedOrStepped) {
    World w;
    std::shared_ptr<Recorder> r;
    w.scene([&](Scene& s, World& w) {
        r = w.recorder(s, "r");
        // Comes before creation, so "r" is created without ever being activated.
        r->setEnabled(false);
    });
    w.frames(3);
    EXPECT_THAT(*w.journal, ElementsAre("r.create"));
    r->setEnabled(true);
    w.frames(1);
    EXPECT_THAT(*w.journal, ElementsAre("r.create", "r.activate", "r.start", "r.update"));
}

namespace {
// Overrides both stepping hooks, as an animator does, and needs only the one it was
// made for.
class OneWayStepper : public Component {
public:
    explicit OneWayStepper(bool physics) {
        // Names the hook that is not wanted: a physics stepper skips `Update`, the other one skips
        // `PhysicsStep`.
        skipHooks(physics ? hooks::Update : hooks::PhysicsStep);
    }
    void onUpdate() override { ++updates; }
    void onPhysicsStep() override { ++steps; }
    int updates = 0;
    int steps = 0;
};
}  // namespace

TEST(Lifecycle, AHookAComponentSkipsIsNeverDispatchedToIt) {
    World w;
    std::shared_ptr<OneWayStepper> framed, physics;
    w.scene([&](Scene& s, World&) {
        framed = s.create("framed")->add<OneWayStepper>(false);
        physics = s.create("physics")->add<OneWayStepper>(true);
    });
    // Six frames of 1/60 s make 0.1 s, which holds 0.1 / 0.02 = 5 steps.
    w.frames(6);  // five physics steps of 0.02 s
    EXPECT_EQ(framed->updates, 6);
    EXPECT_EQ(framed->steps, 0);
    EXPECT_EQ(physics->updates, 0);
    EXPECT_EQ(physics->steps, 5);
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndLeavesReadableHandles) {
    World w;
    std::shared_ptr<Recorder> victim;
    std::shared_ptr<GameObject> victimObject;
    int updatesSeenAfterDestroy = 0;
    w.scene([&](Scene& s, World& w) {
        auto killer = w.recorder(s, "killer");
        victimObject = s.create("victim");
        victim = victimObject->add<Recorder>(w.journal, "victim");
        w.recorder(s, "child", victimObject.get());
        killer->whenUpdated = [&](Recorder& self) {
            // The killer was added first and so updates first; the victim's own second update is
            // still to come in this frame.
            if (self.updates == 2) self.scene().destroy(*victimObject);
        };
        victim->whenUpdated = [&](Recorder& self) {
            if (self.updates == 2) ++updatesSeenAfterDestroy;  // same frame: still there
        };
    });
    w.frames(2);
    EXPECT_EQ(updatesSeenAfterDestroy, 1);
    // The shared pointers keep the memory, so the name and counter can still be read after the
    // scene has let go of both.
    EXPECT_FALSE(victim->alive());
    EXPECT_FALSE(victimObject->alive());
    EXPECT_EQ(victimObject->name(), "victim");
    EXPECT_EQ(victim->updates, 2);
    // The child goes with its parent, and the counts below make sure that each is destroyed
    // exactly once.
    EXPECT_EQ(w.engine.scene().find("child"), nullptr);
    EXPECT_EQ(std::count(w.journal->begin(), w.journal->end(), "victim.destroy"), 1);
    EXPECT_EQ(std::count(w.journal->begin(), w.journal->end(), "child.destroy"), 1);
    w.frames(2);
    EXPECT_EQ(victim->updates, 2);
}

TEST(Lifecycle, TimeScaleZeroStopsPhysicsStepsButNotFrames) {
    World w;
    std::shared_ptr<Recorder> r;
    w.scene([&](Scene& s, World& w) { r = w.recorder(s, "r"); });
    w.frames(60);  // one second
    // One second holds 1 / 0.02 = 50 steps. At scale 0 the game time stays at 1.0 and no step
    // falls due, while updates go on to 120 and `realtime` to 2.0.
    EXPECT_EQ(r->physicsSteps, 50);
    EXPECT_NEAR(w.engine.time().time, 1.0, 1e-4);
    w.engine.setTimeScale(0.0f);
    w.frames(60);
    EXPECT_EQ(r->physicsSteps, 50);
    EXPECT_EQ(r->updates, 120);
    EXPECT_NEAR(w.engine.time().time, 1.0, 1e-4);
    EXPECT_NEAR(w.engine.time().realtime, 2.0, 1e-4);
}

namespace {
class Throwing : public Component {
public:
    void onUpdate() override { throw std::runtime_error("boom"); }
};
class Registered : public Component {
public:
    // Static, so it is shared by all engines in the process and outlives each of them.
    static inline Instance<Registered> instance;
    int value = 0;
    void onCreate() override { instance.set(self(this)); }
};
}  // namespace

TEST(Lifecycle, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    World w;
    std::shared_ptr<Recorder> after;
    w.scene([&](Scene& s, World& w) {
        s.create("bad")->add<Throwing>();
        // Added after the throwing component, so its update comes later in the same frame and
        // would be lost if the exception escaped.
        after = w.recorder(s, "after");
    });
    log::clearHistory();
    w.frames(2);
    EXPECT_EQ(after->updates, 2);
    EXPECT_TRUE(log::contains("Throwing.onUpdate on 'bad' failed: boom"));
}

TEST(Lifecycle, InstanceOutlivesItsSceneAndTellsItIsGone) {
    {
        World w;
        w.engine.scenes().add(
            SceneDef{"A", [](Scene& s) { s.create("r")->add<Registered>()->value = 7; }, {}});
        w.engine.scenes().add(SceneDef{"B", [](Scene&) {}, {}});
        w.engine.start("A");
        ASSERT_TRUE(Registered::instance.alive());
        // The change of scene takes effect in the next frame, not in this call.
        w.engine.scenes().load("B");
        w.frames(1);
        // The slot still holds the old component, so it tests true and its value can be read;
        // `alive()` is what tells that the scene has dropped it.
        ASSERT_TRUE(Registered::instance);
        EXPECT_FALSE(Registered::instance.alive());
        EXPECT_EQ(Registered::instance->value, 7);
    }
    // A new engine starts with empty slots.
    EXPECT_FALSE(Registered::instance);
    // Using an empty slot throws instead of following a null pointer.
    EXPECT_THROW(Registered::instance->value = 1, MissingInstance);
}

namespace {
class CountingSystem : public System {
public:
    int* frames;
    explicit CountingSystem(int* f) : frames(f) {}
    void onFrameEnd(Engine&) override { ++*frames; }
};
}  // namespace

TEST(Lifecycle, ASystemDestroyedBeforeTheEngineIsNeverCalledAgain) {
    int frames = 0;
    auto engine = std::make_unique<Engine>(EngineConfig{.headless = true});
    {
        CountingSystem s(&frames);
        // The engine keeps only a reference and does not own the system, which ends with this
        // block while the engine runs on.
        engine->addSystem(s);
        engine->frame(0);
    }
    engine->frame(0);
    // Only the frame inside the block was counted.
    EXPECT_EQ(frames, 1);
    CountingSystem outlives(&frames);
    engine->addSystem(outlives);
    // The opposite order: `outlives` is destroyed at the end of the test, when the engine it was
    // added to no longer exists.
    engine.reset();  // the engine goes first: the system must not reach back
}
