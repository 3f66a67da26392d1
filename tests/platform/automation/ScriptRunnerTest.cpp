/*
 * Runs short JSON scripts through a `ScriptRunner` added to a headless engine and checks how they
 * end. The fixture's tests step frames by hand and change the log or the download count between
 * them, to see what ends a waiting line and what stops its clock. The gamepad test builds a new
 * engine for each row, runs one frame and reads the engine's `Input`. In both, the runner must be
 * added and a scene started before a script is loaded, and the end of a script shows as the engine
 * quitting.
 */
#include "platform/automation/ScriptRunner.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform::automation {
namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log history outlives a single test; without this, lines from an earlier one could
        // satisfy `log::contains`.
        log::clearHistory();
        engine.addSystem(runner);
        engine.scenes().add(SceneDef{"Empty", [](Scene&) {}});
        engine.start("Empty");
    }
    // Frames until the script ends or the limit; returns the frames stepped.
    int frames(int limit) {
        // Stops at the frame in which the script ends, so a generous limit costs nothing.
        int n = 0;
        while (n < limit && !engine.quitting()) {
            engine.frame(0.0f);
            ++n;
        }
        return n;
    }
    // Read through the callback below whenever the runner asks, so a test can start and end a
    // download between two frames by setting it.
    std::size_t inFlight = 0;
    Engine engine{EngineConfig{.headless = true}};
    ScriptRunner runner{ScriptContext{.downloadsInFlight = [this] { return inFlight; }}};
};

TEST_F(ScriptRunnerTest, WaitLogEndsOnALineButNotOnItsOwnEcho) {
    std::string error;
    ASSERT_TRUE(runner.loadText(R"({"wait_log": "the bay is free", "timeout": 1})", error));
    // The runner's own log line for this step contains the awaited text as well. Ten frames, about
    // 0.17 s of the 1 s allowed, show that this echo does not end the wait.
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
    // The timeout of 0.5 s is 30 frames of 1/60 s, so 200 are more than enough.
    frames(200);
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.failure(),
              "script line 1: no log line containing \"never said\" came within 0.5 s");
}

TEST_F(ScriptRunnerTest, AWaitingLineAllowsForDownloadsInFlight) {
    std::string error;
    ASSERT_TRUE(runner.loadText(R"({"wait_log": "answered", "timeout": 0.5})", error));
    // Lets the line begin its wait before the download appears.
    frames(2);
    inFlight = 1;
    // Far longer than the timeout: the clock of the line stands still meanwhile.
    frames(300);
    EXPECT_FALSE(runner.failed());
    log::info("Promo: answered");
    inFlight = 0;
    // Only about 7 frames count against the 30 of the timeout: the 2 before the download and
    // these.
    frames(5);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    EXPECT_TRUE(log::contains("Script: line 1 waits for downloads"));
}

// The pad actions feed Input as a controller would; a bad line is an error that moves
// nothing.
TEST(ScriptPad, LinesFeedTheGamepadOrFailNamingWhy) {
    struct Case {
        const char* script;
        const char* failure;  // empty: the script runs
        std::function<void(const Input&)> check;
    };
    // Expects each button up and each axis at zero, which proves that a refused line fed nothing.
    const auto atRest = [](const Input& in) {
        for (auto b = 0; b < int(GamepadButton::Count); ++b)
            EXPECT_FALSE(in.gamepadButton(GamepadButton(b))) << "button " << b;
        for (auto a = 0; a < int(GamepadAxis::Count); ++a)
            EXPECT_EQ(in.gamepadAxis(GamepadAxis(a)), 0.0f) << "axis " << a;
    };
    // Sticks range over -1..1 and triggers over 0..1, so -0.2 is refused for "RightTrigger" though
    // a stick would take it. The row with a good "LeftX" and a bad "RightX" must leave both at
    // rest: a line is checked as a whole before any axis moves.
    const Case cases[] = {
        {R"({"pad": "A"})", "",
         [](const Input& in) {
             // `pad` presses and lets go before the frame's latch, so the press edge shows while
             // the button already reads as up.
             EXPECT_TRUE(in.gamepadPressed(GamepadButton::A));
             EXPECT_FALSE(in.gamepadButton(GamepadButton::A));
         }},
        {R"({"pad": "B"})", "", [](const Input& in) { EXPECT_TRUE(in.backPressed()); }},
        {R"({"pad_down": "DpadUp"})", "",
         [](const Input& in) {
             EXPECT_TRUE(in.gamepadPressed(GamepadButton::DpadUp));
             EXPECT_TRUE(in.gamepadButton(GamepadButton::DpadUp));
         }},
        {"{\"pad_down\": \"LeftShoulder\"}\n{\"pad_up\": \"LeftShoulder\"}", "",
         [](const Input& in) { EXPECT_FALSE(in.gamepadButton(GamepadButton::LeftShoulder)); }},
        {R"({"stick": {"LeftX": -0.6, "RightTrigger": 1}})", "",
         [](const Input& in) {
             EXPECT_FLOAT_EQ(in.gamepadAxis(GamepadAxis::LeftX), -0.6f);
             EXPECT_FLOAT_EQ(in.gamepadAxis(GamepadAxis::RightTrigger), 1.0f);
             // An axis that the line does not name keeps its value, here zero.
             EXPECT_EQ(in.gamepadAxis(GamepadAxis::LeftY), 0.0f);
         }},
        {R"({"stick": {"LeftY": -1, "RightX": 1, "LeftTrigger": 0}})", "",
         [](const Input& in) {
             EXPECT_EQ(in.gamepadAxis(GamepadAxis::LeftY), -1.0f);
             EXPECT_EQ(in.gamepadAxis(GamepadAxis::RightX), 1.0f);
         }},
        {R"({"pad": "Z"})", "script line 1: unknown gamepad button \"Z\"", atRest},
        {R"({"pad_down": "a"})", "unknown gamepad button \"a\"", atRest},  // names are exact
        {R"({"pad": 3})", "unknown gamepad button 3", atRest},
        {R"({"stick": {"Nose": 0.5}})", "unknown gamepad axis \"Nose\"", atRest},
        {R"({"stick": {"LeftX": 1.5}})", "\"LeftX\" must lie within -1..1, not 1.5", atRest},
        {R"({"stick": {"RightTrigger": -0.2}})", "\"RightTrigger\" must lie within 0..1", atRest},
        {R"({"stick": {"LeftX": "left"}})", "\"LeftX\" must be a finite number", atRest},
        {R"({"stick": {"LeftX": 0.5, "RightX": -2}})", "\"RightX\" must lie within -1..1", atRest},
        {R"({"stick": {}})", "\"stick\" wants axes and their values", atRest},
        {R"({"stick": -0.6})", "\"stick\" wants axes and their values", atRest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Engine engine{EngineConfig{.headless = true}};
        ScriptRunner runner{ScriptContext{}};
        engine.addSystem(runner);
        engine.scenes().add(SceneDef{"Empty", [](Scene&) {}});
        engine.start("Empty");
        std::string error;
        // Loading succeeds for the failing rows too; a wrong name or value is found only when the
        // line runs.
        ASSERT_TRUE(runner.loadText(c.script, error)) << error;
        // One frame has to finish the script, even the one of two lines. A second frame would
        // latch the input again and clear the press edges that the checks look for.
        engine.frame(0.0f);
        ASSERT_TRUE(engine.quitting());
        if (std::string_view(c.failure).empty())
            EXPECT_FALSE(runner.failed()) << runner.failure();
        else
            EXPECT_NE(runner.failure().find(c.failure), std::string::npos) << runner.failure();
        c.check(engine.input());
    }
}

}  // namespace
}  // namespace platform::automation
