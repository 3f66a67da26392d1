// A small stand-alone scene for looking at the simulated ads: the ads object,
// a coin counter, a free-cash offer panel and buttons bound to the placements.
// It sets the game up the way the application does (services, store, UI,
// simulated networks, script runner, window) so a script can drive it
// headless in CTest or windowed under Xvfb for screenshots.
//
//   ads_sandbox [--headless] [--platform linux|android|ios] [--script FILE]
//               [--screenshot-dir DIR] [--data-dir DIR]
#include "app/StoreSync.h"
#include "app/WindowSystem.h"
#include "game/menus/FreeCashOffer.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsObject.h"
#include "game/scenes/Kit.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/ads/AdsScriptActions.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

using namespace platform;
using namespace platform::ui;
namespace kit = game::kit;

namespace {

// The screen controller of the sandbox: the free-cash offer as the main menu
// carries it, and the coin display.
class SandboxMenu : public Component {
public:
    // Must stay declared before freeCash: members are initialised in the order of declaration, and
    // freeCash's initialiser uses this flag.
    bool isFreeCash = false;
    game::FreeCashOffer freeCash{game::FreeCashOffer::menuScreen(isFreeCash)};
    std::shared_ptr<Text> totalCoin;

    // The buttons built in layout() reach these operations by their text names, so a renamed
    // operation has to be changed there too, and the compiler will not point out a mismatch.
    SandboxMenu() {
        operation("OnFreeCashPanel", [this] { freeCash.open(); });
        operation("OnFreeCashBack", [this] { freeCash.close(); });
        operation("OnWatchVideo", [this] { freeCash.watch(engine()); });
    }
    // The stored total is read again on every update, so a reward paid by an ad appears without
    // any message to this component. totalCoin is null until layout() assigns it, hence the check.
    // The back key closes the offer only while its flag is set.
    void onUpdate() override {
        if (totalCoin)
            totalCoin->setText(
                fmt::format("{} xp", game::prefs(engine()).getInt(game::keys::TotalEarning, 0)));
        if (isFreeCash && input().backPressed()) freeCash.close();
    }
};

// Builds the whole scene when the engine starts it. The buttons for plain placements are bound to
// operations of the ads loader, and those around the free-cash offer to operations of SandboxMenu.
void layout(Scene& scene) {
    auto ads = game::buildAdsObject(scene);
    auto& loader = *ads->get<game::AdsLoader>();

    auto root = kit::canvas(scene, "canvas");
    kit::backdrop(scene, root.get(), rgb(0x5ec8ff), rgb(0x2377e8));
    auto menu = scene.create("sandbox")->add<SandboxMenu>();
    kit::label(scene, "title", root.get(), {.anchor = {0.5f, 0.16f}, .size = {1000, 90}},
               TextDef{.text = "AD SANDBOX", .size = 72});
    menu->totalCoin = kit::coinCounter(
        scene, "totalCoin", root.get(),
        {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-24, 24}, .size = {230, 60}});

    // The operation serves twice: as the call the button makes and as the end of its object name,
    // for example "buttonHideBanner". Two entries with one operation would therefore share a name.
    struct Entry {
        const char* label;
        const char* operation;
        Color color;
    };
    const Entry entries[] = {
        {"INTERSTITIAL", "MainMenu_Ads", palette::orange},
        {"RESTART VIDEO", "GameOver_RestartAds", palette::purple},
        {"BANNER TOP", "ShowBanner_Top", palette::teal},
        {"HIDE BANNER", "HideBanner", palette::grey},
    };
    // Offset from the middle of the screen. The four entries land at -90, 2, 94 and 186, and the
    // free-cash button below them at 278. A step of 92 with buttons 74 high leaves a gap of 18.
    float y = -90.0f;
    for (const auto& e : entries) {
        kit::button(scene, std::string("button") + e.operation, root.get(),
                    {.anchor = {0.5f, 0.5f}, .position = {0, y}, .size = {420, 74}},
                    kit::ButtonStyle{.label = e.label, .color = e.color}, loader, e.operation);
        y += 92.0f;
    }
    kit::button(
        scene, "freeCashButton", root.get(),
        {.anchor = {0.5f, 0.5f}, .position = {0, y}, .size = {420, 74}},
        kit::ButtonStyle{.label = "FREE CASH", .icon = Icon::Video, .color = palette::green}, *menu,
        "OnFreeCashPanel");

    // The offer panel: a shade over the screen, its first child the dialog.
    auto panel = kit::panel(scene, "freeCashPanel", root.get(), {.stretch = true},
                            ImageDef{.color = palette::shade, .shape = Shape::Rect});
    auto dialog = kit::panel(scene, "freeCashDialog", panel.get(), {.size = {620, 360}},
                             ImageDef{.color = palette::ink, .radius = 24});
    kit::label(scene, "freeCashText", dialog.get(), {.anchor = {0.5f, 0.3f}, .size = {560, 110}},
               TextDef{.text = "Watch a video\nfor 100 xp", .size = 40, .wrap = true});
    kit::button(scene, "watchButton", dialog.get(),
                {.anchor = {0.5f, 1}, .position = {110, -70}, .size = {200, 70}},
                kit::ButtonStyle{.label = "WATCH", .color = palette::green}, *menu, "OnWatchVideo");
    kit::button(scene, "backButton", dialog.get(),
                {.anchor = {0.5f, 1}, .position = {-110, -70}, .size = {200, 70}},
                kit::ButtonStyle{.label = "LATER", .color = palette::grey}, *menu,
                "OnFreeCashBack");
    // The panel starts hidden and is handed to the offer, through which the menu's operations open
    // and close it.
    panel->setActive(false);
    menu->freeCash.panel = panel;
}

// An empty path means that the option was not given: no script runs, relative screenshot paths
// stay as they are, or a temporary data folder is made.
struct Options {
    bool headless = false;
    services::Platform platform = services::Platform::Android;
    std::filesystem::path script;
    std::filesystem::path screenshotDir;
    std::filesystem::path dataDir;
};

// Returns nothing for an unknown argument, an unknown platform or an option without its value, and
// main then prints the usage.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends in
        // the final else. With "--script" as the only argument, i + 1 is 2 and argc is 2, so
        // parsing fails.
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--platform" && hasValue) {
            // The increment also steps over the value, so the loop does not take it for an option
            // of its own.
            auto p = services::parsePlatform(argv[++i]);
            if (!p) return std::nullopt;
            o.platform = *p;
        } else if (arg == "--script" && hasValue) {
            o.script = argv[++i];
        } else if (arg == "--screenshot-dir" && hasValue) {
            o.screenshotDir = argv[++i];
        } else if (arg == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: ads_sandbox [--headless] [--platform linux|android|ios] "
                     "[--script FILE] [--screenshot-dir DIR] [--data-dir DIR]\n");
        // The exit codes keep the causes apart: 2 for a wrong command line, 1 for a script or
        // window that could not be set up, otherwise the code the engine reports.
        return 2;
    }
    log::configure({}, false);
    // Remembers that the folder was made up here, so a folder named with --data-dir is never
    // deleted at the end.
    bool ownFolder = false;
    if (options->dataDir.empty()) {
        // The random number in the folder name keeps runs at the same time from sharing one
        // preference file.
        std::random_device rd;
        options->dataDir = std::filesystem::temp_directory_path() /
                           ("curbside-ads-sandbox-" + std::to_string(rd()));
        ownFolder = true;
    }

    // Declared outside the block below so that it outlives it. The block ends the life of the
    // store and the services before the data folder, which holds prefs.sqlite, is removed.
    int code = 0;
    {
        services::AppServices appServices(services::ServicesConfig{.dataDir = options->dataDir,
                                                                   .platform = options->platform,
                                                                   .headless = options->headless});
        store::PreferenceStore prefs(
            store::PreferenceStoreDef{.path = appServices.dataFolder() / "prefs.sqlite"});
        // Declared after the services and the store, so it is destroyed before them: locals go in
        // the reverse order of their declaration.
        Engine engine(EngineConfig{.headless = options->headless, .maxSeconds = 120.0});
        Services& s = engine.services();
        s.provide(appServices);
        s.provide(prefs);
        UiSystem uiSystem(!options->headless);
        s.provide(uiSystem.toasts());
        ads::SimulatedAds simulatedAds(engine);
        simulatedAds.provideTo(s);

        // These stay null when their option is not in use. The window system is declared ahead of
        // the script's screenshot action, which captures it by reference and so sees the object
        // created further down. It also comes after the window it is built on and is destroyed
        // first.
        std::unique_ptr<automation::ScriptRunner> script;
        std::unique_ptr<render::Window> window;
        std::unique_ptr<app::WindowSystem> windowSystem;
        if (!options->script.empty()) {
            script = std::make_unique<automation::ScriptRunner>(automation::ScriptContext{
                .ui = &uiSystem,
                .store = &prefs,
                .services = &appServices,
                .kindOf = [](std::string_view key) { return game::keys::kindOf(key); },
                .onlineChanged = {},
            });
            ads::registerAdsActions(*script, simulatedAds);
            // The action is called again until it stops returning Running. The first call places
            // the request and later calls wait for the result. Without a window it is done at
            // once, so the same script also runs headless.
            script->addAction("screenshot", [&](Engine&, automation::ActionRun& run) {
                if (!windowSystem) return automation::Progress::Done;
                if (run.first) {
                    std::filesystem::path file = run.value("screenshot").get<std::string>();
                    // A relative name goes under the screenshot folder: "menu.png" with
                    // "--screenshot-dir out" becomes "out/menu.png". An absolute path is left
                    // alone.
                    if (file.is_relative() && !options->screenshotDir.empty())
                        file = options->screenshotDir / file;
                    windowSystem->requestScreenshot(file);
                    return automation::Progress::Running;
                }
                // Pending is asked before the result, because the result belongs to this request
                // only once it has been carried out.
                if (windowSystem->screenshotPending()) return automation::Progress::Running;
                if (windowSystem->lastScreenshotOk()) return automation::Progress::Done;
                run.failure = "the screenshot could not be written";
                return automation::Progress::Failed;
            });
            std::string error;
            // A script that does not load ends the program here, before the engine has started,
            // with the loader's own message.
            if (!script->load(options->script, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            engine.addSystem(*script);
        }
        if (!options->headless) {
            // Creating the window can throw, for example where there is no display. That becomes a
            // message and exit code 1 instead of an uncaught exception.
            try {
                window =
                    std::make_unique<render::Window>(render::WindowDef{.title = "Curbside ads"});
                windowSystem = std::make_unique<app::WindowSystem>(*window, uiSystem, true);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "ads_sandbox: no window: %s\n", e.what());
                return 1;
            }
            engine.addSystem(*windowSystem);
        }
        app::StoreSync storeSync(prefs, uiSystem.toasts());
        engine.addSystem(uiSystem);
        engine.addSystem(storeSync);
        // Last of the input phase: it must see everything fed this frame.
        engine.addSystem(simulatedAds);

        // The scene is only registered here, with layout() as its builder. start() then names it,
        // so both strings must agree.
        engine.scenes().add(SceneDef{"AdsSandbox", layout, {}});
        engine.start("AdsSandbox");
        // Headless, the frames are stepped here until something asks the engine to quit. With a
        // window the engine runs its own loop.
        if (options->headless) {
            while (!engine.quitting())
                engine.frame(0.0f);
        } else {
            engine.run();
        }
        // The systems are locals declared after the engine and are destroyed before it. Shutting
        // down here happens while they all still exist.
        engine.shutdown();
        code = engine.exitCode();
    }
    if (ownFolder) {
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not change the exit code.
        std::error_code ec;
        std::filesystem::remove_all(options->dataDir, ec);
    }
    return code;
}
