#include "platform/automation/ScriptRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace platform::automation {
namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::clearHistory();
        engine.addSystem(runner);
        engine.scenes().add(SceneDef{"Empty", [](Scene&) {}});
        engine.start("Empty");
    }
    // Frames until the script ends or the limit; returns the frames stepped.
    int frames(int limit) {
        int n = 0;
        while (n < limit && !engine.quitting()) {
            engine.frame(0.0f);
            ++n;
        }
        return n;
    }
    std::size_t inFlight = 0;
    Engine engine{EngineConfig{.headless = true}};
    ScriptRunner runner{ScriptContext{.downloadsInFlight = [this] { return inFlight; }}};
};

TEST_F(ScriptRunnerTest, WaitLogEndsOnALineButNotOnItsOwnEcho) {
    std::string error;
    ASSERT_TRUE(runner.loadText(R"({"wait_log": "the bay is free", "timeout": 1})", error));
    frames(10);
    EXPECT_FALSE(engine.quitting());
    log::info("Level: the bay is free");
    frames(3);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
}

TEST_F(ScriptRunnerTest, WaitLogTimesOut) {
    std::string error;
    ASSERT_TRUE(runner.loadText(R"({"wait_log": "never said", "timeout": 0.5})", error));
    frames(200);
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.failure(),
              "script line 1: no log line containing \"never said\" came within 0.5 s");
}

TEST_F(ScriptRunnerTest, AWaitingLineAllowsForDownloadsInFlight) {
    std::string error;
    ASSERT_TRUE(runner.loadText(R"({"wait_log": "answered", "timeout": 0.5})", error));
    frames(2);
    inFlight = 1;
    // Far longer than the timeout: the clock of the line stands still meanwhile.
    frames(300);
    EXPECT_FALSE(runner.failed());
    log::info("Promo: answered");
    inFlight = 0;
    frames(5);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    EXPECT_TRUE(log::contains("Script: line 1 waits for downloads"));
}

}  // namespace
}  // namespace platform::automation
