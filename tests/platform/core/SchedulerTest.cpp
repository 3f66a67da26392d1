/*
 * Checks the two ways a component can put work off: named operations invoked after a delay, and
 * coroutine routines that suspend on waits. A small world with one component is stepped by whole
 * frames, so due times can be counted exactly. The component records what ran and when, while
 * routines write into locals of the test through references. The tests cover pausing by time
 * scale, cancelling and stopping, errors passed from child to parent, and when finished entries
 * leave the scheduler.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Frames are 1/60 s in headless runs; times below are in frames for exactness.
constexpr float kFrame = 1.0f / 60.0f;

// The constructor registers operations under the names that invoke, cancelInvoke and call look up.
// calls[i] and at[i] describe the same run, because note() appends to both.
class Clockwork : public Component {
public:
    std::vector<std::string> calls;
    std::vector<double> at;
    Clockwork() {
        operation("Tick", [this] { note("Tick"); });
        operation("Collapse", [this] {
            note("Collapse");
            cancelInvoke("Collapse");  // repeated requests collapse into the first one due
        });
        // Takes an argument, so call("Add") without one is refused while call("Add", 4) records
        // "Add4".
        operation("Add", [this](int n) { note("Add" + std::to_string(n)); });
    }
    void note(std::string s) {
        calls.push_back(std::move(s));
        at.push_back(time().time);
    }
};

// The scene builder captures this and fills clock while start() runs, so a World must stay where
// it was constructed. clock is declared after engine and is therefore released first.
struct World {
    Engine engine{EngineConfig{.headless = true}};
    std::shared_ptr<Clockwork> clock;
    World() {
        engine.scenes().add(
            SceneDef{"S", [this](Scene& s) { clock = s.create("c")->add<Clockwork>(); }, {}});
        engine.start("S");
    }
    // The zero passed here does not stop the clock: headless frames advance by the fixed step, so
    // n frames are n/60 s of real time, and of game time at scale 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.0f);
    }
};

}  // namespace

TEST(DelayedCalls, RunOnGameTimeAndStandStillWhilePaused) {
    World w;
    w.clock->invoke("Tick", 0.5f);
    // 0.5 s is 30 frames, so 29 leave the call one frame short. The 100 paused frames add nothing,
    // and a single frame at normal scale then makes it due.
    w.frames(29);
    EXPECT_TRUE(w.clock->calls.empty());
    w.engine.setTimeScale(0.0f);
    w.frames(100);
    EXPECT_TRUE(w.clock->calls.empty());
    w.engine.setTimeScale(1.0f);
    w.frames(1);
    EXPECT_THAT(w.clock->calls, ElementsAre("Tick"));
}

TEST(DelayedCalls, RequestsThatCancelThemselvesCollapseIntoTheFirstDue) {
    World w;
    w.clock->invoke("Collapse", 2.0f);
    w.frames(30);
    // 30 frames have passed, so now is 0.5 s: this request falls due at 2.5 s and the next one at
    // 2.0 s, like the first. Whichever runs first cancels the others, leaving one entry near 2.0
    // s.
    w.clock->invoke("Collapse", 2.0f);         // due 0.5 s after the first
    w.clock->invoke("Collapse", 0.0f + 1.5f);  // due together with the first
    w.frames(300);
    EXPECT_THAT(w.clock->calls, ElementsAre("Collapse"));
    EXPECT_NEAR(w.clock->at[0], 2.0, kFrame);
}

TEST(DelayedCalls, RepeatingFirstAfterDelayThenEveryInterval) {
    World w;
    w.clock->invokeRepeating("Tick", 0.02f, 2.0f);
    // Five seconds hold the runs at 0.02, 2.02 and 4.02 s; the next would come at 6.02 s, which
    // the later 300 frames would reach if the cancel had no effect.
    w.frames(60 * 5);
    ASSERT_EQ(w.clock->calls.size(), 3u);
    EXPECT_NEAR(w.clock->at[0], 0.02, kFrame);
    EXPECT_NEAR(w.clock->at[1], 2.02, kFrame);
    EXPECT_NEAR(w.clock->at[2], 4.02, kFrame);
    w.clock->cancelInvoke("Tick");
    w.frames(300);
    EXPECT_EQ(w.clock->calls.size(), 3u);
}

TEST(DelayedCalls, UnknownOperationIsRefusedWithAnErrorLine) {
    World w;
    log::clearHistory();
    w.clock->invoke("Nope", 0.1f);
    EXPECT_TRUE(log::contains("cannot delay 'Nope'"));
    EXPECT_FALSE(w.clock->call("Add"));  // needs its argument
    EXPECT_TRUE(w.clock->call("Add", 4));
    EXPECT_THAT(w.clock->calls, ElementsAre("Add4"));
}

namespace {

// The vector is held by reference across the suspension, so it must outlive the routine. The same
// goes for the reference parameters of the routines below.
Routine<int> Twice(int x, std::vector<std::string>& log) {
    log.push_back("child begins");
    co_await NextFrame{};
    log.push_back("child ends");
    co_return 2 * x;
}

Routine<> Parent(std::vector<std::string>& log, int& result) {
    log.push_back("parent begins");
    // The child starts inside this await and runs to its own first wait; the parent resumes only
    // when the child returns its value.
    result = co_await Twice(21, log);
    log.push_back("parent ends");
}

Routine<> Waits(Component& c, std::vector<double>& gameAt, std::vector<double>& realAt) {
    co_await WaitSeconds{0.5f};
    gameAt.push_back(c.time().time);
    realAt.push_back(c.time().realtime);
    co_await WaitRealSeconds{1.0f};
    gameAt.push_back(c.time().time);
    realAt.push_back(c.time().realtime);
}

Routine<int> Fails() {
    co_await NextFrame{};
    // Thrown after a suspension, so the exception has to travel through the awaiting parent and
    // not through the caller that started the routine.
    throw std::runtime_error("download broke");
}

Routine<> Catches(std::string& caught) {
    try {
        co_await Fails();
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

Routine<> Forever(int& ticks) {
    for (;;) {
        // Counting comes before the wait, so the first tick happens inside startRoutine, before
        // any frame.
        ++ticks;
        co_await NextFrame{};
    }
}

}  // namespace

TEST(Routines, RunAtOnceUntilTheFirstWaitAndHandBackAResult) {
    World w;
    std::vector<std::string> log;
    int result = 0;
    auto handle = w.clock->startRoutine(Parent(log, result));
    EXPECT_THAT(log, ElementsAre("parent begins", "child begins"));
    EXPECT_TRUE(handle.running());
    // One frame finishes both: the child resumes, returns 2 * 21 = 42, and the parent carries on
    // in the same frame.
    w.frames(1);
    EXPECT_THAT(log, ElementsAre("parent begins", "child begins", "child ends", "parent ends"));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(handle.running());
}

TEST(Routines, GameWaitsPauseWithTheTimeScaleRealWaitsDoNot) {
    World w;
    std::vector<double> gameAt, realAt;
    w.engine.setTimeScale(0.0f);
    w.clock->startRoutine(Waits(*w.clock, gameAt, realAt));
    // Two seconds of real time pass here without using up any of the 0.5 s game wait; the 30
    // frames at scale 1 then complete it.
    w.frames(120);
    EXPECT_TRUE(gameAt.empty());  // game time stands still
    w.engine.setTimeScale(1.0f);
    w.frames(30);
    ASSERT_EQ(gameAt.size(), 1u);
    EXPECT_NEAR(gameAt[0], 0.5, kFrame);
    w.engine.setTimeScale(0.0f);
    // 60 frames are 1.0 s of real time, just what the second wait needs. Game time is frozen, so
    // both game stamps are equal.
    w.frames(60);  // the real-time wait runs on while paused
    ASSERT_EQ(realAt.size(), 2u);
    EXPECT_NEAR(realAt[1] - realAt[0], 1.0, kFrame);
    EXPECT_NEAR(gameAt[1], gameAt[0], 1e-9);
}

TEST(Routines, AChildsExceptionReachesTheAwaitingParent) {
    World w;
    std::string caught;
    w.clock->startRoutine(Catches(caught));
    w.frames(2);
    EXPECT_EQ(caught, "download broke");
}

TEST(Routines, EndWithTheirOwnerAndCanBeStopped) {
    World w;
    int ticks = 0, stoppedTicks = 0;
    w.clock->startRoutine(Forever(ticks));
    auto stopped = w.clock->startRoutine(Forever(stoppedTicks));
    w.frames(3);
    stopped.stop();
    w.frames(3);
    // One tick at the start plus three frames makes 4, and the stop adds none. The other routine
    // gets three more frames: 1 + 6 = 7.
    EXPECT_EQ(stoppedTicks, 4);
    EXPECT_EQ(ticks, 7);
    w.engine.scene().destroy(w.clock->gameObject());
    w.frames(3);
    EXPECT_EQ(ticks, 8);  // it still ran in the frame the destruction was asked for
    EXPECT_EQ(w.engine.scheduler().routineCount(), 0u);
}

namespace {
// A predicate that owns what it reads is handed in as a named function.
Routine<> WaitsForFlag(std::shared_ptr<bool> flag, int& resumed) {
    // The copy of the shared pointer keeps the flag alive for as long as the wait holds the
    // predicate; the test later checks through use_count that it was let go.
    std::function<bool()> raised = [flag] { return *flag; };
    co_await WaitUntil{raised};
    ++resumed;
}

Routine<> WaitsForCount(const int& count, int& resumed) {
    // Borrows the count instead of owning it, so the caller's variable must live until the wait is
    // over.
    co_await WaitUntil{[&count] { return count >= 2; }};
    ++resumed;
}
}  // namespace

TEST(Routines, WaitUntilResumesInTheFirstRoutinePhaseItsPredicateHolds) {
    World w;
    auto flag = std::make_shared<bool>(false);
    int count = 0, flagResumed = 0, countResumed = 0;
    auto owning = w.clock->startRoutine(WaitsForFlag(flag, flagResumed));
    auto borrowing = w.clock->startRoutine(WaitsForCount(count, countResumed));
    w.frames(3);
    EXPECT_EQ(flagResumed + countResumed, 0);
    *flag = true;
    count = 2;
    EXPECT_EQ(flagResumed + countResumed, 0);  // checked once per frame, not at once
    w.frames(1);
    EXPECT_EQ(flagResumed, 1);
    EXPECT_EQ(countResumed, 1);
    EXPECT_FALSE(owning.running() || borrowing.running());
    EXPECT_EQ(flag.use_count(), 1);  // the predicate and its capture went with the wait
}

namespace {
Routine<> Sleeps(Component& c, float seconds, std::vector<std::uint64_t>& wokeAt) {
    co_await WaitSeconds{seconds};
    wokeAt.push_back(c.time().frameCount);
}
}  // namespace

// Most frames nothing is due and the scheduler looks at nothing; what it skips must be
// what a full pass would have found not due.
TEST(Routines, AShortWaitStartedBesideALongOneWakesOnTime) {
    World w;
    std::vector<std::uint64_t> wokeAt;
    w.clock->startRoutine(Sleeps(*w.clock, 10.0f, wokeAt));
    w.frames(3);
    const std::uint64_t started = w.engine.time().frameCount;
    w.clock->startRoutine(Sleeps(*w.clock, 0.1f, wokeAt));
    // 0.1 s is 6 frames, hence started + 6. The other wait needs 600 frames and stays asleep, so a
    // scheduler that kept only the older, later due time would miss this one.
    w.frames(10);
    EXPECT_THAT(wokeAt, ElementsAre(started + 6));
}

TEST(Routines, AStoppedRoutineIsDroppedAtTheEndOfTheFrame) {
    // Lambdas without captures convert to plain function pointers, which lets one loop run the
    // same checks for both ways of stopping.
    const std::vector<std::pair<const char*, void (*)(Clockwork&, RoutineHandle&)>> stops = {
        {"by its handle", [](Clockwork&, RoutineHandle& h) { h.stop(); }},
        {"by its owner", [](Clockwork& c, RoutineHandle&) { c.stopAllRoutines(); }},
    };
    for (const auto& [how, stop] : stops) {
        SCOPED_TRACE(how);
        World w;
        std::vector<std::uint64_t> wokeAt;
        RoutineHandle sleeping = w.clock->startRoutine(Sleeps(*w.clock, 10.0f, wokeAt));
        w.frames(2);
        stop(*w.clock, sleeping);
        // Stopping does not remove the entry at once: it is still counted until the next frame has
        // ended.
        EXPECT_EQ(w.engine.scheduler().routineCount(), 1u);
        w.frames(1);
        EXPECT_EQ(w.engine.scheduler().routineCount(), 0u);
        EXPECT_FALSE(sleeping.running());
    }
}

TEST(DelayedCalls, ACancelledCallIsDroppedAtTheEndOfTheFrame) {
    World w;
    w.clock->invoke("Tick", 10.0f);
    // Ten seconds are 600 frames and only three are run, so neither call falls due and the count
    // can drop only through the cancel.
    w.clock->invoke("Add", 10.0f);
    w.frames(2);
    w.clock->cancelInvoke("Tick");
    w.frames(1);
    EXPECT_EQ(w.engine.scheduler().pendingInvokeCount(), 1u);
    EXPECT_TRUE(w.clock->isInvoking("Add"));
}
