/*
 * Adds two checks to the script runner that compare the engine's current state with expected
 * numbers. Each one reads its argument from the running action, returns Done when the state
 * matches and Failed otherwise, and on a mismatch the message holds the actual and expected
 * values. Both answer in a single call and do not wait for a value to settle.
 */
#include "game/settings/SettingsActions.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/QualitySettings.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

using namespace platform;
using automation::ActionRun;
using automation::Progress;

void registerSettingsActions(automation::ScriptRunner& runner) {
    runner.addAction("expect_quality", [](Engine& engine, ActionRun& run) {
        const auto want = run.integer(run.value("expect_quality"), "expect_quality");
        if (!want) return Progress::Failed;
        const int level = render::QualitySettings::of(engine).level();
        if (level == *want) return Progress::Done;
        run.failure = fmt::format("quality level is {}, expected {}", level, *want);
        return Progress::Failed;
    });
    runner.addAction("expect_scale", [](Engine& engine, ActionRun& run) {
        const auto& objects = run.value("expect_scale");
        // An empty object is refused, as the loop below would otherwise check nothing and report
        // success.
        if (!objects.is_object() || objects.empty()) {
            run.failure = "expect_scale needs {\"OBJECT\": scale}";
            return Progress::Failed;
        }
        // Stops at the first object that fails, so the message names just that one.
        for (const auto& [name, value] : objects.items()) {
            const auto want = run.real(value, name);
            if (!want) return Progress::Failed;
            const GameObject* object = engine.scene().find(name);
            if (!object) {
                run.failure = fmt::format("no object named \"{}\"", name);
                return Progress::Failed;
            }
            const glm::vec3 s = object->transform().localScale();
            // Allows for float rounding: against 1.2, a scale of 1.20005 passes and 1.2002 does
            // not.
            const auto near = [&](float v) { return std::fabs(v - *want) <= 1e-4f; };
            if (!near(s.x) || !near(s.y) || !near(s.z)) {
                run.failure = fmt::format("\"{}\" has scale ({}, {}, {}), expected {}", name, s.x,
                                          s.y, s.z, *want);
                return Progress::Failed;
            }
        }
        return Progress::Done;
    });
}

}  // namespace game
