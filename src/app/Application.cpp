#include "app/Application.h"

#include "app/StoreSync.h"
#include "app/WindowSystem.h"
#include "game/scenes/SceneRegistry.h"
#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Window.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppServices.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

#include "BuildSettings.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace app {

using namespace platform;

namespace {

// Per-frame upkeep of services that live outside the object model.
class ServicePump : public System {
public:
    explicit ServicePump(services::RemoteConfig& remote) : remote_(remote) {}
    void onFrameEnd(Engine&) override { remote_.poll(); }

private:
    services::RemoteConfig& remote_;
};

std::filesystem::path resolve(const std::filesystem::path& dir, const std::string& file) {
    const std::filesystem::path p(file);
    return p.is_absolute() || dir.empty() ? p : dir / p;
}

}  // namespace

int run(const Options& options) {
    log::configure(options.logFile, false);

    // Services first: everything after relies on them. They are torn down in
    // reverse order when this function returns, after the engine has stopped.
    services::AppServices appServices(services::ServicesConfig{
        .dataDir = options.dataDir,
        .platform = options.platform,
        .offline = options.offline,
        .seed = options.seed,
        .headless = options.headless,
    });
    store::PreferenceStore prefs(
        store::PreferenceStoreDef{.path = appServices.dataFolder() / "prefs.sqlite"});
    net::HttpClient http;
    http.setOffline(options.offline);
    services::RemoteConfig remote(http, appServices.dataFolder(),
                                  std::string(build::remoteConfigUrl));
    remote.start();
    services::AnalyticsSink analytics(appServices.dataFolder());
    audio::AudioDevice audio(audio::AudioDef{.enabled = !options.headless});
    audio::ClipLibrary clips(audio.sounding());

    Engine engine(EngineConfig{.headless = options.headless, .maxSeconds = options.maxSeconds});
    appServices.setQuitHandler([&engine] { engine.quit(0); });
    Services& s = engine.services();
    s.provide(appServices);
    s.provide(prefs);
    s.provide(http);
    s.provide(remote);
    s.provide(analytics);
    s.provide(audio);
    s.provide(clips);

    ui::UiSystem uiSystem(!options.headless);
    s.provide(uiSystem.toasts());

    // The script runner goes first so that what it feeds lands in the same frame.
    std::unique_ptr<automation::ScriptRunner> script;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<WindowSystem> windowSystem;
    if (!options.script.empty()) {
        script = std::make_unique<automation::ScriptRunner>(automation::ScriptContext{
            .ui = &uiSystem,
            .store = &prefs,
            .services = &appServices,
            .kindOf = [](std::string_view key) { return game::keys::kindOf(key); },
            .onlineChanged = [&http](bool online) { http.setOffline(!online); },
        });
        script->addAction("screenshot", [&](Engine&, automation::ActionRun& run) {
            if (!windowSystem) {
                if (run.first) log::info("Script: screenshot skipped in a headless run");
                return automation::Progress::Done;
            }
            if (run.first) {
                windowSystem->requestScreenshot(
                    resolve(options.screenshotDir, run.value("screenshot").get<std::string>()));
                return automation::Progress::Running;
            }
            if (windowSystem->screenshotPending()) return automation::Progress::Running;
            if (windowSystem->lastScreenshotOk()) return automation::Progress::Done;
            run.failure = "the screenshot could not be written";
            return automation::Progress::Failed;
        });
        std::string error;
        if (!script->load(options.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        engine.addSystem(*script);
    }

    if (!options.headless) {
        try {
            window = std::make_unique<render::Window>(render::WindowDef{});
            windowSystem = std::make_unique<WindowSystem>(*window, uiSystem);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "curbside: cannot open the game window: %s\n", e.what());
            return 1;
        }
        engine.addSystem(*windowSystem);
    }

    StoreSync storeSync(prefs);
    ServicePump pump(remote);
    engine.addSystem(uiSystem);
    engine.addSystem(storeSync);
    engine.addSystem(pump);

    game::registerScenes(engine.scenes());
    engine.start(game::scenes::Splash);
    analytics.logGameStart();

    if (options.headless) {
        while (!engine.quitting())
            engine.frame(0.0f);
    } else {
        engine.run();
    }
    engine.shutdown();
    const int code = engine.exitCode();

    if (options.dumpPrefs) std::cout << store::renderJson(prefs.entries()) << std::endl;
    return code;
}

}  // namespace app
