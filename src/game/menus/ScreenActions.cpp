/*
 * Adds one script step, "expect_button", which compares the live state of named buttons in the
 * current scene with the values a script gives. The step finishes in a single call: the first
 * missing button, malformed value or mismatch writes run.failure and ends it as failed, and it
 * reports done after the whole object has passed. It does not wait for a state to come about.
 */
#include "game/menus/ScreenActions.h"

#include "game/menus/BubbleFast.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

#include <fmt/format.h>

namespace game {

using namespace platform;
using automation::ActionRun;
using automation::Progress;

void registerScreenActions(automation::ScriptRunner& runner) {
    runner.addAction("expect_button", [](Engine& engine, ActionRun& run) {
        const auto& wanted = run.value("expect_button");
        if (!wanted.is_object()) {
            run.failure = "expect_button wants an object of button names";
            return Progress::Failed;
        }
        for (const auto& [name, fields] : wanted.items()) {
            GameObject* o = engine.scene().find(name);
            auto* button = o ? o->get<ui::Button>() : nullptr;
            if (!button) {
                run.failure =
                    fmt::format("no button named \"{}\" in scene {}", name, engine.scene().name());
                return Progress::Failed;
            }
            // A button without a BubbleFast counts as not pulsing, so "pulsing": false passes for
            // it.
            const auto* pulse = o->get<BubbleFast>();
            const struct {
                const char* field;
                bool actual;
            } checks[] = {{"interactable", button->interactable()},
                          {"pulsing", pulse && pulse->pulsing()}};
            for (const auto& c : checks) {
                // A field the script leaves out is not compared, so a step can test one of the two
                // alone.
                if (!fields.contains(c.field)) continue;
                if (!fields.at(c.field).is_boolean()) {
                    run.failure = fmt::format(
                        "expect_button: \"{}\" of \"{}\" is not true or false", c.field, name);
                    return Progress::Failed;
                }
                if (fields.at(c.field).get<bool>() != c.actual) {
                    run.failure =
                        fmt::format("button \"{}\" is {}{}", name, c.actual ? "" : "not ", c.field);
                    return Progress::Failed;
                }
            }
        }
        return Progress::Done;
    });
}

}  // namespace game
