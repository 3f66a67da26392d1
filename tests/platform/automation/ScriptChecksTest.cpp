// The script runner: numbers checked before they reach the store or a button, and
// wait_scene holding the script until the new scene's start hooks have run.
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

using namespace platform;
using automation::ScriptContext;
using automation::ScriptRunner;
using store::Kind;

namespace {

// Writes "Started" = 1 when it starts, and counts its button's clicks in "Clicks".
class Starter : public Component {
public:
    Starter() {
        // Registering the handler under a name lets both the button's binding and a script's
        // `press` line reach it as "Pick".
        operation("Pick", [this](int n) { store().setInt("Clicks", n); });
    }
    void onStart() override { store().setInt("Started", 1); }

private:
    store::PreferenceStore& store() { return engine().services().get<store::PreferenceStore>(); }
};

// An engine with a store and two scenes: "Menu" (nothing) and "Level" (a Starter
// with a button bound to its "Pick" with 2).
struct ScriptWorld {
    // The process id and a random number keep test processes that run side by side out of each
    // other's database.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("curbside-script-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(std::random_device{}()));
    // Declared before the engine and the runner so that it is destroyed after them: the runner
    // holds its address and `Starter` writes to it through the engine's services.
    store::PreferenceStore prefs{store::PreferenceStoreDef{.path = folder / "prefs.sqlite"}};
    Engine engine{EngineConfig{.headless = true}};
    // `kindOf` decides which check a value gets: the three `Int` keys take whole numbers in int
    // range, "Volume" takes a finite number.
    ScriptRunner runner{ScriptContext{.store = &prefs,
                                      .kindOf = [](std::string_view key) -> std::optional<Kind> {
                                          if (key == "Level" || key == "Started" || key == "Clicks")
                                              return Kind::Int;
                                          if (key == "Volume") return Kind::Float;
                                          return std::nullopt;
                                      },
                                      .onlineChanged = {}}};

    ScriptWorld() {
        // The store must be provided before a scene starts, because `Starter::onStart` looks it up
        // in the services.
        engine.services().provide(prefs);
        engine.scenes().add(SceneDef{"Menu", [](Scene& s) { s.create("nothing"); }, {}});
        engine.scenes().add(SceneDef{"Level",
                                     [](Scene& s) {
                                         auto starter = s.create("starter")->add<Starter>();
                                         auto b = s.create("pick")->add<ui::Button>();
                                         b->onClick.bind(*starter, "Pick", 2);
                                     },
                                     {}});
        engine.addSystem(runner);
    }
    ~ScriptWorld() {
        // Shut down here, while the runner and the store still exist; members are destroyed only
        // after this body.
        engine.shutdown();
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Runs the script from the menu until it ends; the failure text, empty when it passed.
    std::string run(const std::string& script) {
        std::string error;
        // A script that does not load is reported without starting the engine.
        if (!runner.loadText(script, error)) return error;
        engine.start("Menu");
        // A headless frame counts as 1/60 s, so 600 frames are 10 s, well beyond the longest
        // timeout used here (2 s). The loop ends early once the script ends and the engine quits.
        for (int i = 0; i < 600 && !engine.quitting(); ++i)
            engine.frame(0.0f);
        return runner.failed() ? runner.failure() : std::string();
    }
};

}  // namespace

TEST(ScriptChecks, NumbersThatDoNotFitWhereAWholeNumberIsNeededAreScriptErrors) {
    struct Case {
        const char* line;
        const char* failure;  // empty: the line runs
    };
    // The limits are tried from both sides: -2147483648 runs and -2147483649 does not, while
    // 2147483648 is one past the top. 3.0 runs because its value is whole, however it is written.
    // The `press` rows run in "Menu", which has no "Pick" button, so the argument must be refused
    // before a missing button is reported.
    const Case cases[] = {
        {R"({"set_pref": {"Level": 1e12}})",
         "script line 1: \"Level\" must be a whole number from -2147483648 to 2147483647, not "
         "1000000000000.0"},
        {R"({"set_pref": {"Level": 2147483648}})", "\"Level\" must be a whole number"},
        {R"({"set_pref": {"Level": -2147483649}})", "\"Level\" must be a whole number"},
        {R"({"set_pref": {"Level": 2.5}})", "\"Level\" must be a whole number"},
        {R"({"set_pref": {"Volume": 1e300}})", "\"Volume\" must be a finite number"},
        {R"({"expect_pref": {"Level": 1e12}})", "\"Level\" must be a whole number"},
        {R"({"wait_pref": {"Level": 0.5}, "timeout": 1})", "\"Level\" must be a whole number"},
        {R"({"press": "Pick", "arg": 1e12})", "\"arg\" must be a whole number"},
        {R"({"press": "Pick", "arg": 2.5})", "\"arg\" must be a whole number"},
        {R"({"set_pref": {"Level": -2147483648}})", ""},
        {R"({"set_pref": {"Level": 3.0}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new world per row gives each an empty store, so a value written by one row cannot show
        // up in the next.
        ScriptWorld w;
        const std::string failure = w.run(std::string(c.line) + "\n");
        if (std::string_view(c.failure).empty()) {
            EXPECT_EQ(failure, "");
        } else {
            // Matched as a part of the message, so that only the first row has to spell out the
            // line number and the range.
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
            EXPECT_EQ(w.prefs.getInt("Level", 0), 0);  // nothing written
        }
    }
}

TEST(ScriptChecks, WaitSceneReturnsOnlyAfterTheNewScenesStartHooksRan) {
    ScriptWorld w;
    // Had the wait ended before `onStart`, "Started" would still be unset and the `expect_pref`
    // right after it would fail. That line does not wait, so it leaves no time to catch up.
    EXPECT_EQ(w.run(R"({"load_scene": "Level"}
{"wait_scene": "Level", "timeout": 2}
{"expect_pref": {"Started": 1}}
{"press": "Pick", "arg": 2}
{"expect_pref": {"Clicks": 2}}
)"),
              "");
}

TEST(ScriptChecks, WaitSceneAfterAReloadWaitsForTheNewCopy) {
    ScriptWorld w;
    // The first copy's "Started" is set back to 0 before the reload. The old scene has the same
    // name, so a wait that compared names alone could end on it and find 0; only the new copy's
    // `onStart` writes 1 again.
    EXPECT_EQ(w.run(R"({"load_scene": "Level"}
{"wait_scene": "Level", "timeout": 2}
{"set_pref": {"Started": 0}}
{"load_scene": "Level"}
{"wait_scene": "Level", "timeout": 2}
{"expect_pref": {"Started": 1}}
)"),
              "");
}

TEST(ScriptChecks, WaitSceneStillTimesOutNamingTheSceneItWaitedFor) {
    ScriptWorld w;
    // No line loads "Level", so the engine stays in "Menu" and the message names both scenes.
    EXPECT_EQ(w.run(R"({"wait_scene": "Level", "timeout": 0.5})"
                    "\n"),
              "script line 1: scene \"Level\" did not come within 0.5 s (now: Menu)");
}
