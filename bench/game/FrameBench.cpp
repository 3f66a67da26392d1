// The drawn frame of the real game against the floor program, in one process, at
// 1280x720 and 1920x1080:
//  - GameFrame: the level scene wired as the app wires it (window system, physics, UI,
//    store sync), the car driven by the fixed track of key presses, hurdles moving;
//    each iteration is one engine frame, from present to present: input, steps, hooks,
//    the 3D world, the HUD through ImGui, the swap. No glFinish: the swap is where
//    the software rasteriser's work is waited for, as in the game.
//  - FloorFrame: the bare SDL2 + GL + ImGui program with 300 lit boxes and a HUD.
//  - EnterLevel: the longest frame from asking for the level scene to its first drawn
//    frame, while the loading screen animates (goal: at most 50 ms).
// At the end it prints each game row beside the floor of the same size.
//
// Run it with bench/run-windowed (a 1920x1080 virtual display, 2 llvmpipe threads, the
// heap tunables the launcher sets, the rows interleaved).
#include "FloorProgram.h"
#include "InputTrack.h"

#include "app/StoreSync.h"
#include "app/WindowSystem.h"
#include "game/content/Content.h"
#include "game/menus/MenuTemplates.h"
#include "game/play/UIManager.h"
#include "game/scenes/SceneRegistry.h"
#include "game/state/Keys.h"
#include "game/state/LoadingManager.h"
#include "game/state/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/AppServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UiSystem.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;
using game::content::Content;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using bench::content;

// The game's windowed stack for one level, as app::run builds it (less the audio, the
// ads and the network, which a desktop level frame does not use).
class WindowedGame {
public:
    WindowedGame(int width, int height, int level,
                 std::string_view firstScene = game::scenes::GamePlay)
        : templates_(content().templates()) {
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  fmt::format("curbside-frame-{}-{}", ::getpid(), rd());
        std::filesystem::create_directories(folder_);
        services_ = std::make_unique<services::AppServices>(services::ServicesConfig{
            .dataDir = folder_, .platform = services::Platform::Linux, .seed = 1});
        prefs_ = std::make_unique<store::PreferenceStore>(
            store::PreferenceStoreDef{.path = folder_ / "prefs.sqlite"});
        setLevel(level);
        prefs_->setInt(game::keys::Hint, 1);
        prefs_->setInt(game::keys::HurdleHint, 1);
        prefs_->setInt(game::keys::OnGear, 1);
        engine_ = std::make_unique<Engine>(EngineConfig{});
        Services& s = engine_->services();
        s.provide(*services_);
        s.provide(*prefs_);
        s.provide(ui_.toasts());
        s.provide(physics_);
        s.provide(templates_);
        s.provide(menus_);
        window_ =
            std::make_unique<render::Window>(render::WindowDef{.title = "Curbside frame bench",
                                                               .width = width,
                                                               .height = height,
                                                               .resizable = false,
                                                               .vsync = false,
                                                               .fullscreenKey = false});
        renderer_ = std::make_unique<render::RenderSystem>();
        // No frame limit: the benchmark measures the frame, not the pacing.
        windowSystem_ = std::make_unique<app::WindowSystem>(*window_, ui_, false);
        windowSystem_->setWorldDrawer(
            [rs = renderer_.get()](Engine& e, glm::ivec2 size) { rs->draw(e, size); },
            [](Engine& e) { return render::Camera::mainOf(e.scene()) != nullptr; });
        storeSync_ = std::make_unique<app::StoreSync>(*prefs_, ui_.toasts());
        engine_->addSystem(*windowSystem_);
        engine_->addSystem(physics_);
        engine_->addSystem(ui_);
        engine_->addSystem(*storeSync_);
        game::registerScenes(engine_->scenes());
        engine_->start(firstScene);
    }

    ~WindowedGame() {
        engine_->shutdown();
        windowSystem_.reset();
        renderer_.reset();
        engine_.reset();
        storeSync_.reset();
        window_.reset();
        prefs_.reset();
        services_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    Engine& engine() { return *engine_; }
    const render::FrameStats& drawn() const { return renderer_->lastFrameStats(); }
    render::RenderSystem& renderer() { return *renderer_; }
    glm::ivec2 drawableSize() const { return window_->drawableSize(); }
    void setLevel(int level) {
        prefs_->setInt(game::keys::Level, level);
        prefs_->setInt(game::keys::Vehicle, (level / 4) % 9);
    }
    void frame() { engine_->frame(kFrame); }
    bool levelOver() const {
        auto& hud = game::UIManager::instance;
        return !hud.alive() || hud->isComplete || hud->isFailed ||
               engine_->scene().name() != game::scenes::GamePlay;
    }
    // Plays the level again from its start (outside any timing).
    void restart() {
        engine_->scenes().load(game::scenes::GamePlay);
        for (int i = 0; i < 30; ++i)
            frame();
        track = {};
    }

    bench::InputTrack track;

private:
    std::filesystem::path folder_;
    std::unique_ptr<services::AppServices> services_;
    std::unique_ptr<store::PreferenceStore> prefs_;
    physics::PhysicsSystem physics_;
    ui::UiSystem ui_{true};
    game::PlayTemplates templates_;
    game::MenuTemplates menus_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<render::RenderSystem> renderer_;
    std::unique_ptr<app::WindowSystem> windowSystem_;
    std::unique_ptr<app::StoreSync> storeSync_;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("no display (run bench/run-windowed)");
    return false;
}

void GameFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    WindowedGame game(width, height, static_cast<int>(state.range(3)));
    render::QualitySettings::of(game.engine()).setLevel(static_cast<int>(state.range(2)));
    game.restart();  // past the first frames: batches built, shaders compiled
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        game.track.next(game.engine().input());
        game.frame();
        if (game.levelOver()) {
            state.PauseTiming();
            game.restart();
            state.ResumeTiming();
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Every thread's CPU time per frame, the rasteriser's included: what the frame's
    // work took, beside how long it waited.
    state.counters["cpu_ms"] =
        (processCpuSeconds() - cpuStart) * 1e3 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const render::FrameStats& drawn = game.drawn();
    state.counters["draws"] = drawn.drawCalls;
    state.counters["shadow_draws"] = drawn.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
}

void FloorFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    floorprog::FloorProgram floor(static_cast<int>(state.range(0)),
                                  static_cast<int>(state.range(1)));
    int frame = 0;
    for (int i = 0; i < 30; ++i)
        floor.frame(static_cast<float>(frame++) * kFrame);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state)
        floor.frame(static_cast<float>(frame++) * kFrame);
    state.counters["cpu_ms"] =
        (processCpuSeconds() - cpuStart) * 1e3 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// From asking for a level to its first drawn frame, with the loading screen animating
// in between: the longest single frame of that. The first entry comes from the level
// selection of a game that has not drawn a level yet (first_ms: the world's shaders are
// made then); every later one is a restart into the next level (worst_ms).
void EnterLevel(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    WindowedGame game(1280, 720, 1, game::scenes::LevelSelection);
    render::QualitySettings::of(game.engine()).setLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i)
        game.frame();
    // As the app does after its first frame.
    game.renderer().prepare(game.engine(), game.drawableSize());
    using Clock = std::chrono::steady_clock;
    int level = 1;
    double first = -1.0, worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first < 0.0) {
            game::LoadingManager::instance->LoadLevel(std::string(game::scenes::GamePlay));
        } else {
            level = level % game::keys::kLevelCount + 1;
            game.setLevel(level);
            // The pause menu's restart: the loading screen shows and animates while the
            // level is prepared.
            game::UIManager::instance->OnRestart();
        }
        const std::uint64_t loads = game.engine().sceneLoads();
        double longest = 0.0;
        int after = 0;
        while (after < 2) {  // the frame that replaces the scene, and the next one
            const auto start = Clock::now();
            game.frame();
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
            if (game.engine().sceneLoads() != loads) ++after;
        }
        state.SetIterationTime(longest);
        if (first < 0.0)
            first = longest;
        else
            worst = std::max(worst, longest);
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
}

constexpr std::pair<int, int> kSizes[] = {{1280, 720}, {1920, 1080}};

void gameRows(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : kSizes)
        for (int quality = 0; quality <= 2; ++quality)
            b->Args({w, h, quality, 12});
    // The first and the last level, on the highest quality level.
    b->Args({1280, 720, 2, 1});
    b->Args({1280, 720, 2, 30});
}

void floorRows(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : kSizes)
        b->Args({w, h});
}

BENCHMARK(GameFrame)
    ->ArgNames({"w", "h", "quality", "level"})
    ->Apply(gameRows)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloorFrame)
    ->ArgNames({"w", "h"})
    ->Apply(floorRows)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EnterLevel)
    ->ArgNames({"quality"})
    ->Arg(2)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Collects the frame rates and CPU times to print each game row beside the floor of its
// size at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto fps = run.counters.find("fps");
            auto cpu = run.counters.find("cpu_ms");
            if (fps == run.counters.end() || cpu == run.counters.end()) continue;
            Samples& row = rows_[run.run_name.function_name + "/" + run.run_name.args];
            row.fps.push_back(fps->second);
            row.cpuMs.push_back(cpu->second);
        }
    }
    void summary() const {
        if (rows_.empty()) return;
        std::printf(
            "\nmedians (game row / floor of the same size, in this run; cpu: every "
            "thread's time per frame)\n");
        for (const auto& [name, row] : rows_) {
            if (name.rfind("GameFrame/", 0) != 0) continue;
            const std::string size = name.substr(10, name.find("/quality") - 10);
            const auto floor = rows_.find("FloorFrame/" + size);
            const double fps = median(row.fps), cpu = median(row.cpuMs);
            if (floor == rows_.end()) {
                std::printf("  %-40s %6.1f fps   cpu %5.1f ms\n", name.c_str(), fps, cpu);
                continue;
            }
            const double bareFps = median(floor->second.fps);
            const double bareCpu = median(floor->second.cpuMs);
            std::printf(
                "  %-40s %6.1f fps   floor %6.1f fps   %.2fx the floor's frame time"
                "   cpu %5.1f / %5.1f ms %.2fx\n",
                name.c_str(), fps, bareFps, bareFps / fps, cpu, bareCpu, cpu / bareCpu);
        }
    }

private:
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    struct Samples {
        std::vector<double> fps;
        std::vector<double> cpuMs;
    };
    std::map<std::string, Samples> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    // The software rasteriser's threads: two, as on the modest machine we aim at.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summary();
    benchmark::Shutdown();
    return 0;
}
