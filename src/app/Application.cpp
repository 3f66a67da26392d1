#include "app/Application.h"

#include "app/QuitSignals.h"
#include "app/StoreSync.h"
#include "app/WindowSystem.h"
#include "game/content/Content.h"
#include "game/content/ContentError.h"
#include "game/menus/MenuTemplates.h"
#include "game/menus/ScreenActions.h"
#include "game/play/DrivingActions.h"
#include "game/play/PlayTemplates.h"
#include "game/scenes/SceneRegistry.h"
#include "game/settings/SettingsActions.h"
#include "game/state/Keys.h"
#include "game/state/Scenes.h"
#include "game/validation/Autopilot.h"
#include "game/validation/LevelValidator.h"
#include "game/validation/ValidationWorker.h"
#include "platform/ads/AdsScriptActions.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppServices.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <malloc.h>
#include <chrono>

#include <cstdio>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace app {

using namespace platform;

namespace {

// Runs a task once, at the end of the first frame (after it was presented).
class AfterFirstFrame : public System {
public:
    explicit AfterFirstFrame(std::function<void()> task) : task_(std::move(task)) {}
    void onFrameEnd(Engine&) override {
        if (auto task = std::exchange(task_, nullptr)) task();
    }

private:
    std::function<void()> task_;
};

// Loading a scene leaves freed memory behind in the heap (the last scene, the merging of
// static batches, the loader's temporaries). The launcher tells glibc to keep freed
// memory rather than hand it back (under the software rasteriser that doubles the frame
// rate), so it is handed back once, explicitly, a few frames into each new scene, when
// its batches are built: about 13 MiB in level 30, for 3 ms in one frame.
class HeapTrim : public System {
public:
    void onSceneLoaded(Engine&, Scene&) override { framesLeft_ = kFrames; }
    void onFrameEnd(Engine&) override {
        if (framesLeft_ > 0 && --framesLeft_ == 0) malloc_trim(0);
    }

private:
    static constexpr int kFrames = 3;
    int framesLeft_ = 0;
};

// Per-frame upkeep of services that live outside the object model.
class ServicePump : public System {
public:
    ServicePump(services::RemoteConfig& remote, services::AnalyticsSink& analytics,
                services::LocalNotifications& notifications)
        : remote_(remote), analytics_(analytics), notifications_(notifications) {}
    void onFrameEnd(Engine&) override {
        remote_.poll();
        analytics_.poll();
        notifications_.poll();
    }

private:
    services::RemoteConfig& remote_;
    services::AnalyticsSink& analytics_;
    services::LocalNotifications& notifications_;
};

// Headless runs show nothing on the desktop: due notifications are only logged.
std::unique_ptr<services::NotificationPresenter> presenterFor(const Options& options) {
    if (options.headless) return nullptr;
    return std::make_unique<services::DesktopNotifier>();
}

std::filesystem::path resolve(const std::filesystem::path& dir, const std::string& file) {
    const std::filesystem::path p(file);
    return p.is_absolute() || dir.empty() ? p : dir / p;
}

// One run of the game, on the application's services and the store, which run() made
// first and tears down last. Members are created in declaration order and destroyed
// in reverse: the engine between the services and the systems (which must outlive its
// shutdown), the window before its system.
class Game {
public:
    // A windowed game comes with its window (still hidden) and its fonts in the baking.
    Game(const Options& options, game::PlayTemplates templates, game::MenuTemplates menus,
         services::AppServices& services, store::PreferenceStore& prefs,
         std::unique_ptr<render::Window> window = nullptr,
         std::future<std::unique_ptr<ui::FontAtlas>> fonts = {})
        : options_(options),
          templates_(std::move(templates)),
          menus_(std::move(menus)),
          services_(services),
          prefs_(prefs),
          remote_(http_, services_.dataFolder(), services_.addresses().remoteConfig),
          analytics_(services::AnalyticsSinkDef{.dataFolder = services_.dataFolder(),
                                                .collectorUrl = services_.addresses().analytics,
                                                .http = &http_}),
          notifications_(services::LocalNotificationsDef{.dataFolder = services_.dataFolder(),
                                                         .presenter = presenterFor(options)}),
          engine_(EngineConfig{.headless = options.headless, .maxSeconds = options.maxSeconds}),
          ui_(!options.headless),
          ads_(engine_),
          storeSync_(prefs_, ui_.toasts()),
          pump_(remote_, analytics_, notifications_),
          window_(std::move(window)),
          fonts_(std::move(fonts)) {
        http_.setOffline(options.offline);
        remote_.start();
        services_.setQuitHandler([this] { engine_.quit(0); });
        Services& s = engine_.services();
        s.provide(services_);
        s.provide(prefs_);
        s.provide(http_);
        s.provide(remote_);
        s.provide(analytics_);
        s.provide(notifications_);
        // Opening a sound device can take a tenth of a second (probing drivers, waking a
        // sound server), and the splash plays nothing: a window opens it after its first
        // frame is on screen. Headless runs have a silent device from the start.
        if (options.headless) openAudio();
        s.provide(ui_.toasts());
        s.provide(physics_);
        s.provide(templates_);
        s.provide(menus_);
        ads_.provideTo(s);
    }

    // The engine stops before any system it calls goes away.
    ~Game() { engine_.shutdown(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Returns the exit code of a failed start-up, or nothing when all is ready.
    std::optional<int> prepare() {
        if (!options_.script.empty()) {
            if (auto failed = prepareScript()) return failed;
        }
        if (window_) {
            try {
                renderSystem_ = std::make_unique<render::RenderSystem>();
                windowSystem_ = std::make_unique<WindowSystem>(
                    *window_, ui_, !options_.noFrameLimit, fonts_.get());
                windowSystem_->setWorldDrawer(
                    [rs = renderSystem_.get()](Engine& e, glm::ivec2 size) { rs->draw(e, size); },
                    [](Engine& e) { return render::Camera::mainOf(e.scene()) != nullptr; });
            } catch (const std::exception& e) {
                std::fprintf(stderr, "curbside: cannot open the game window: %s\n", e.what());
                return 1;
            }
            window_->show();
        }
        // Input first: the script, then the window; the ads after both so that an ad
        // on screen can keep their input from the game.
        engine_.addSystem(quitSignals_);
        if (script_) engine_.addSystem(*script_);
        if (windowSystem_) engine_.addSystem(*windowSystem_);
        engine_.addSystem(ads_);
        engine_.addSystem(physics_);
        engine_.addSystem(ui_);
        engine_.addSystem(storeSync_);
        engine_.addSystem(pump_);
        engine_.addSystem(afterFirstFrame_);
        engine_.addSystem(heapTrim_);
        game::registerScenes(engine_.scenes());
        return std::nullopt;
    }

    int run() {
        engine_.start(game::scenes::Splash);
        if (options_.headless) {
            while (!engine_.quitting())
                engine_.frame(0.0f);
        } else {
            engine_.run();
        }
        if (storeSync_.tellUnsavedAtQuit()) lingerWhileUnsaved();
        engine_.shutdown();
        if (options_.dumpPrefs) std::cout << store::renderJson(prefs_.entries()) << std::endl;
        return engine_.exitCode();
    }

private:
    void openAudio() {
        audio_.emplace(audio::AudioDef{.enabled = !options_.headless});
        clips_.emplace(audio_->sounding());
        engine_.services().provide(*audio_);
        engine_.services().provide(*clips_);
    }

    // Changes left unsaved at quit: the notice stays up a moment while the flushes at
    // the frames' ends keep trying.
    void lingerWhileUnsaved() {
        using Clock = std::chrono::steady_clock;
        const double until = engine_.time().realtime + StoreSync::kQuitNoticeSeconds;
        auto last = Clock::now();
        while (engine_.time().realtime < until && prefs_.unsaved() > 0) {
            const auto now = Clock::now();
            engine_.frame(std::chrono::duration<float>(now - last).count());
            last = now;
        }
    }

    std::optional<int> prepareScript() {
        script_ = std::make_unique<automation::ScriptRunner>(automation::ScriptContext{
            .ui = &ui_,
            .store = &prefs_,
            .services = &services_,
            .kindOf = [](std::string_view key) { return game::keys::kindOf(key); },
            .onlineChanged = [this](bool online) { http_.setOffline(!online); },
            .downloadsInFlight = [this] { return http_.downloadsInFlight(); },
        });
        script_->addAction("screenshot",
                           [this](Engine&, automation::ActionRun& run) { return screenshot(run); });
        ads::registerAdsActions(*script_, ads_);
        game::registerDrivingActions(*script_, [](GameObject& vehicle) {
            return game::validation::Autopilot::attach(vehicle);
        });
        game::registerScreenActions(*script_);
        game::registerSettingsActions(*script_);
        // The window's size, for screenshots at other sizes than the default.
        script_->addAction("window_size", [this](Engine&, automation::ActionRun& run) {
            const auto& size = run.value("window_size");
            if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
                !size[1].is_number_integer() || size[0].get<int>() < 320 ||
                size[1].get<int>() < 240 || size[0].get<int>() > 7680 ||
                size[1].get<int>() > 4320) {
                run.failure = "window_size wants [width, height] in pixels, 320x240 to 7680x4320";
                return automation::Progress::Failed;
            }
            if (window_)
                window_->resize(size[0].get<int>(), size[1].get<int>());
            else if (run.first)
                log::info("Script: window_size skipped in a headless run");
            return automation::Progress::Done;
        });
        // The quality level, for screenshots and checks of the three levels.
        script_->addAction("quality", [](Engine& engine, automation::ActionRun& run) {
            const auto level = run.integer(run.value("quality"), "quality");
            if (!level) return automation::Progress::Failed;
            render::QualitySettings::of(engine).setLevel(*level);
            return automation::Progress::Done;
        });
        std::string error;
        if (!script_->load(options_.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return std::nullopt;
    }

    automation::Progress screenshot(automation::ActionRun& run) {
        if (!windowSystem_) {
            if (run.first) log::info("Script: screenshot skipped in a headless run");
            return automation::Progress::Done;
        }
        if (run.first) {
            windowSystem_->requestScreenshot(
                resolve(options_.screenshotDir, run.value("screenshot").get<std::string>()));
            return automation::Progress::Running;
        }
        if (windowSystem_->screenshotPending()) return automation::Progress::Running;
        if (windowSystem_->lastScreenshotOk()) return automation::Progress::Done;
        run.failure = "the screenshot could not be written";
        return automation::Progress::Failed;
    }

    const Options& options_;
    game::PlayTemplates templates_;
    game::MenuTemplates menus_;
    services::AppServices& services_;
    store::PreferenceStore& prefs_;
    net::HttpClient http_;
    services::RemoteConfig remote_;
    services::AnalyticsSink analytics_;
    services::LocalNotifications notifications_;
    std::optional<audio::AudioDevice> audio_;  // before the engine: sources go in its shutdown
    std::optional<audio::ClipLibrary> clips_;
    physics::PhysicsSystem physics_;  // before the engine: bodies go in its shutdown
    Engine engine_;
    ui::UiSystem ui_;
    ads::SimulatedAds ads_;
    StoreSync storeSync_;
    ServicePump pump_;
    QuitSignals quitSignals_;
    // What the first frame did not need: the sound device, and the 3D renderer's shaders
    // (else made in the frame that enters the first level).
    AfterFirstFrame afterFirstFrame_{[this] {
        if (!audio_) openAudio();
        if (renderSystem_) renderSystem_->prepare(engine_, window_->drawableSize());
    }};
    HeapTrim heapTrim_;
    std::unique_ptr<automation::ScriptRunner> script_;
    std::unique_ptr<render::Window> window_;
    std::future<std::unique_ptr<ui::FontAtlas>> fonts_;
    std::unique_ptr<render::RenderSystem> renderSystem_;  // needs the window's GL context
    std::unique_ptr<WindowSystem> windowSystem_;          // goes first: it holds the drawer
};

}  // namespace

int run(const Options& options) {
    log::configure(options.logFile, false, options.verbose);
    std::filesystem::path folder;
    try {
        folder = game::content::Content::defaultFolder();
    } catch (const game::content::ContentError& e) {
        std::fprintf(stderr, "curbside: %s\n", e.what());
        return 1;
    }
    // Reading the content and baking the fonts need neither the main thread nor the
    // window: they run while SDL and the GL driver start, which is most of the wait for
    // the first frame. The content is still checked before anything else happens: a bad
    // file stops the game with nothing written to the store (the window, not shown yet,
    // just closes).
    auto contentLoad =
        std::async(std::launch::async, [folder] { return game::content::Content::load(folder); });
    const bool windowed = !options.headless && !options.validateLevels && !options.validateWorker;
    const render::WindowDef windowDef{.vsync = !options.noFrameLimit, .visible = false};
    std::future<std::unique_ptr<ui::FontAtlas>> fonts;
    std::unique_ptr<render::Window> window;
    std::string windowError;
    if (windowed) {
        fonts = std::async(std::launch::async, [scale = windowDef.height / ui::kReferenceHeight] {
            return std::make_unique<ui::FontAtlas>(ui::FontAtlas::kFontDir, scale);
        });
        // SIGTERM and SIGINT go through QuitSignals alone, windowed or not.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        try {
            window = std::make_unique<render::Window>(windowDef);
        } catch (const std::exception& e) {
            windowError = e.what();
        }
    }
    std::optional<game::content::Content> content;
    try {
        content = contentLoad.get();
    } catch (const game::content::ContentError& e) {
        std::fprintf(stderr, "curbside: the game's content in %s is damaged: %s\n", folder.c_str(),
                     e.what());
        return 1;
    }
    // Every level with every vehicle, each in an engine of its own, shared out to a
    // copy of this program per core: the game's instance slots are process-wide.
    if (options.validateLevels) {
        game::validation::ValidationOptions validation{
            .workers = game::validation::availableCores(),
            .workerCommand = {"/proc/self/exe", "--validate-worker"}};
        if (options.verbose) validation.workerCommand.push_back("--verbose");
        return game::validation::validateLevels(*content, std::cout, validation);
    }
    if (options.validateWorker) {
        const auto drive = [&](const game::validation::RunJob& job) {
            return game::validation::validateRun(
                *content, job.level, job.vehicle,
                game::validation::RunSettings{.dataFolder = options.dataDir});
        };
        return game::validation::serveRuns(*content, drive, std::cin, std::cout);
    }
    if (windowed && !window) {
        std::fprintf(stderr, "curbside: cannot open the game window: %s\n", windowError.c_str());
        return 1;
    }

    // A data folder or a save that cannot be used stops the game here, before anything
    // is written; a save that can be read but not written is played on.
    services::AppServices services(
        services::ServicesConfig{.dataDir = options.dataDir,
                                 .platform = options.platform,
                                 .offline = options.offline,
                                 .seed = options.seed,
                                 .headless = options.headless,
                                 .addresses = services::Addresses::fromEnvironment()});
    if (!services.dataFolderReady()) {
        std::fprintf(stderr, "curbside: %s\n", services.dataFolderProblem().c_str());
        return 1;
    }
    store::PreferenceStore prefs(
        store::PreferenceStoreDef{.path = services.dataFolder() / "prefs.sqlite"});
    if (prefs.state() == store::StoreState::Unreadable) {
        std::fprintf(stderr,
                     "curbside: the saved progress %s cannot be read (%s); quitting without "
                     "touching it\n",
                     prefs.path().c_str(), prefs.trouble().c_str());
        return 1;
    }
    Game game(options, content->templates(), content->menuTemplates(), services, prefs,
              std::move(window), std::move(fonts));
    if (auto failed = game.prepare()) return *failed;
    return game.run();
}

}  // namespace app
