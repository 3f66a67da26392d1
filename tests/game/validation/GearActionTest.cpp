// The script's gear action on the real level scene: through the lever, and a
// failure when the lever did not follow.
#include "TestWorld.h"

#include "game/content/Content.h"
#include "game/play/DrivingActions.h"
#include "game/play/GearShifter.h"
#include "game/validation/HeadlessGame.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

using namespace platform;
using game::GearShifter;
using game::content::Content;
using game::validation::HeadlessGame;

namespace {

const Content& content() {
    return test::shippedContent();
}

// Runs the script on level 1; the failure text, empty when it passed.
std::string runScript(HeadlessGame& game, const std::string& script) {
    automation::ScriptRunner runner{
        automation::ScriptContext{.store = &game.prefs(), .kindOf = {}, .onlineChanged = {}}};
    game::registerDrivingActions(runner);
    std::string error;
    if (!runner.loadText(script, error)) return error;
    game.engine().addSystem(runner);
    for (int i = 0; i < 300 && !game.engine().quitting(); ++i)
        game.frames(1);
    game.engine().removeSystem(runner);
    return runner.failed() ? runner.failure() : std::string();
}

GearShifter& lever(HeadlessGame& game) {
    return *game.engine().scene().componentsOf<GearShifter>().front();
}

}  // namespace

TEST(GearAction, MovesTheLeverAfterWaitScene) {
    HeadlessGame game(content(), 1, 0);
    EXPECT_EQ(runScript(game, R"({"gear": "R"}
{"load_scene": "GamePlay"}
{"wait_scene": "GamePlay", "timeout": 2}
{"gear": "D"}
)"),
              "");
    EXPECT_EQ(lever(game).g, 1);
}

TEST(GearAction, FailsWhenTheLeverHasNotStartedYet) {
    HeadlessGame game(content(), 1, 0);
    // The wait ends in the new scene's first frame, before its starts: the lever is
    // there but does not follow yet.
    EXPECT_EQ(runScript(game, R"({"load_scene": "GamePlay"}
{"wait": 0.001}
{"gear": "D"}
)"),
              "script line 3: the gear lever did not move to D");
}
