/*
 * Drives headless engines frame by frame to check how one scene replaces another. Scenes are
 * registered as definitions with a builder and, in some tests, a snapshot step and a preparation
 * step; a load is then requested, and the swap is expected at the end of a frame. Direct and
 * asynchronous loads are both covered, along with objects that survive a swap, unknown scene names
 * and the moment at which a load reads its inputs.
 */
#include "Recorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Instance.h"
#include "platform/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;
using test::Journal;
using test::Recorder;

namespace {

// Survives loads; a later copy destroys itself, as the game's ad object does.
class Keeper : public Component {
public:
    // One slot for the whole process, shared by the copies that scenes A and B each build.
    static inline Instance<Keeper> instance;
    int counter = 0;
    void onCreate() override {
        if (instance.alive()) {
            // The later copy must return before the lines below, or it would take over the slot
            // from the first one.
            scene().destroy(gameObject());
            return;
        }
        instance.set(self(this));
        gameObject().surviveLoads();
    }
};

}  // namespace

TEST(SceneLoad, DirectLoadReplacesTheSceneAtTheEndOfTheFrame) {
    Engine engine{EngineConfig{.headless = true}};
    auto journal = std::make_shared<Journal>();
    std::string sceneSeenLater;
    engine.scenes().add(
        SceneDef{"A",
                 [&](Scene& s) {
                     auto r = s.create("a")->add<Recorder>(journal, "a");
                     r->whenUpdated = [&](Recorder& self) {
                         if (self.updates == 1) {
                             // The request is made in the middle of an update, so the scene has to
                             // stay A until the frame's work is over.
                             self.engine().scenes().load("B");
                             sceneSeenLater = self.engine().scene().name();  // still A this frame
                         }
                     };
                 },
                 {}});
    engine.scenes().add(
        SceneDef{"B", [&](Scene& s) { s.create("b")->add<Recorder>(journal, "b"); }, {}});
    engine.start("A");
    engine.frame(0);
    EXPECT_EQ(sceneSeenLater, "A");
    EXPECT_EQ(engine.scene().name(), "B");
    // The old scene is taken down completely before the new one is built. b has no start or update
    // yet, since the swap came at the end of the only frame.
    EXPECT_THAT(*journal,
                ::testing::ElementsAre("a.create", "a.activate", "a.start", "a.update",
                                       "a.deactivate", "a.destroy", "b.create", "b.activate"));
}

TEST(SceneLoad, AsyncLoadReportsPreparationProgressThenReplacesAtAFrameBoundary) {
    Engine engine{EngineConfig{.headless = true}};
    // Handshake with the loader: 0 means not begun, 1 means it has reported half and is blocked, 2
    // lets it finish.
    std::atomic<int> stage{0};
    engine.scenes().add(SceneDef{"A", [](Scene&) {}, {}});
    engine.scenes().add(
        SceneDef{"B",
                 [](Scene& s) { s.create(*s.prepared<std::string>()); },
                 {},
                 [&](const SceneData&, const ProgressReporter& report) -> SceneData {
                     report(0.5f);
                     stage = 1;
                     stage.notify_all();
                     // Blocks only while the value is still 1, so a release that has already
                     // happened is not missed.
                     stage.wait(1);
                     return std::make_shared<const std::string>("made off the main thread");
                 }});
    engine.start("A");
    auto op = engine.scenes().loadAsync("B");
    // Returns once the loader has stored 1, which it does after reporting 0.5, so the progress
    // read below is settled.
    stage.wait(0);
    engine.frame(0);
    // Preparation fills the first 0.9 of the bar: a report of 0.5 shows as 0.5 * 0.9 = 0.45.
    EXPECT_FLOAT_EQ(op->progress(), 0.45f);
    EXPECT_FALSE(op->done());
    EXPECT_EQ(engine.scene().name(), "A");
    stage = 2;
    stage.notify_all();
    // The loader's last word is 0.9, published after the data: the next frame end
    // must take the scene.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (op->progress() < 0.9f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    engine.frame(0);
    EXPECT_TRUE(op->done());
    EXPECT_EQ(engine.scene().name(), "B");
    EXPECT_NE(engine.scene().find("made off the main thread"), nullptr);
}

TEST(SceneLoad, SurvivorsMoveAndALaterCopyDestroysItself) {
    Engine engine{EngineConfig{.headless = true}};
    auto layout = [](Scene& s) {
        auto holder = s.create("holder");
        s.create("ads", holder.get())->add<Keeper>();
    };
    engine.scenes().add(SceneDef{"A", layout, {}});
    engine.scenes().add(SceneDef{"B", layout, {}});
    engine.start("A");
    auto first = Keeper::instance.shared();
    first->counter = 5;
    engine.scenes().load("B");
    engine.frame(0);
    EXPECT_TRUE(first->alive());
    EXPECT_TRUE(Keeper::instance.is(first.get()));
    EXPECT_EQ(Keeper::instance->counter, 5);
    // B's layout made a second "ads" object, and it is already gone after this one frame.
    EXPECT_EQ(engine.scene().findAll("ads").size(), 1u);
    EXPECT_EQ(first->gameObject().parent(), nullptr);  // made a root to survive
}

TEST(SceneLoad, UnknownSceneIsAnErrorAndChangesNothing) {
    Engine engine{EngineConfig{.headless = true}};
    engine.scenes().add(SceneDef{"A", [](Scene&) {}, {}});
    engine.start("A");
    log::clearHistory();
    engine.scenes().load("Nowhere");
    auto op = engine.scenes().loadAsync("Nowhere");
    engine.frame(0);
    EXPECT_EQ(engine.scene().name(), "A");
    EXPECT_TRUE(op->done());
    EXPECT_TRUE(op->failed());
    // One line from the direct load and one from the asynchronous load.
    EXPECT_EQ(log::count("no scene named 'Nowhere'"), 2u);
}

TEST(SceneLoad, ThePreparationSeesWhatWasTrueWhenTheLoadWasAskedFor) {
    Engine engine{EngineConfig{.headless = true}};
    int level = 3;
    engine.scenes().add(SceneDef{"A", [](Scene&) {}, {}, {}});
    engine.scenes().add(SceneDef{
        "Level", [](Scene& s) { s.create("level " + std::to_string(*s.prepared<int>())); },
        [&level] { return std::make_shared<const int>(level); },
        [](const SceneData& request, const ProgressReporter&) -> SceneData {
            // Works on the snapshot taken at the request: 3 gives "level 30", while reading the
            // later value 7 would give "level 70".
            return std::make_shared<const int>(*std::static_pointer_cast<const int>(request) * 10);
        }});
    engine.start("A");
    for (bool direct : {true, false}) {
        level = 3;
        std::shared_ptr<AsyncLoad> op;
        if (direct)
            engine.scenes().load("Level");
        else
            op = engine.scenes().loadAsync("Level");
        level = 7;  // too late for this load
        // An asynchronous load may need any number of frames, so the loop runs until the swap
        // shows.
        while (engine.scene().name() != "Level")
            engine.frame(0);
        EXPECT_NE(engine.scene().find("level 30"), nullptr) << (direct ? "direct" : "async");
        // Going back to A makes the next round's loop wait for a real swap instead of finding
        // "Level" already current.
        engine.scenes().load("A");
        engine.frame(0);
    }
}
