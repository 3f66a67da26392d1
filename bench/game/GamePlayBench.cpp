// The level scene's costs, measured in one run so that their ratios hold:
//  - a headless GamePlay frame with the autopilot driving, against a bare Bullet
//    step of the same level's world;
//  - building the GamePlay scene (tearing the last one down included);
//  - a drawn frame at 1280×720 on the highest quality level (needs a display).
#include "game/content/Content.h"
#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace platform;
using game::content::Content;
using game::validation::HeadlessGame;

namespace {

const Content& content() {
    static const Content c = Content::load(Content::defaultFolder());
    return c;
}

// A level being driven by the autopilot; starts over when the level ends.
struct Drive {
    int level;
    std::unique_ptr<HeadlessGame> game;
    explicit Drive(int level) : level(level) { restart(); }
    void restart() {
        game.reset();
        game = std::make_unique<HeadlessGame>(content(), level, 0);
        game->attachAutopilot();
        game->frames(30);  // past the start steps and the first batching
    }
    bool over() const {
        auto& hud = game::UIManager::instance;
        return !hud.alive() || hud->isComplete || hud->isFailed ||
               game->engine().scene().name() != game::scenes::GamePlay;
    }
};

void GamePlayFrame(benchmark::State& state) {
    Drive drive(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        drive.game->frames(1);
        if (drive.over()) {
            state.PauseTiming();
            drive.restart();
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = static_cast<double>(
        drive.game->engine().services().get<physics::PhysicsSystem>().world().bodyCount());
}
BENCHMARK(GamePlayFrame)->Arg(1)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);

void BareBulletStep(benchmark::State& state) {
    Drive drive(static_cast<int>(state.range(0)));
    auto& world = drive.game->engine().services().get<physics::PhysicsSystem>().world().bullet();
    for (auto _ : state)
        world.stepSimulation(Time::fixedDeltaTime, 0, Time::fixedDeltaTime);
}
BENCHMARK(BareBulletStep)->Arg(1)->Arg(12)->Arg(30)->Unit(benchmark::kMicrosecond);

void BuildGamePlay(benchmark::State& state) {
    Drive drive(static_cast<int>(state.range(0)));
    Engine& engine = drive.game->engine();
    for (auto _ : state) {
        engine.scenes().load(game::scenes::GamePlay);
        engine.frame(0);  // the scene is replaced at the end of this frame
    }
}
BENCHMARK(BuildGamePlay)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void DrawnFrameHighQuality(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    std::unique_ptr<render::Window> window;
    try {
        window = std::make_unique<render::Window>(render::WindowDef{.vsync = false});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    render::RenderSystem renderer;
    Drive drive(static_cast<int>(state.range(0)));
    render::QualitySettings::of(drive.game->engine()).setLevel(2);
    const glm::ivec2 size = window->drawableSize();
    for (auto _ : state) {
        drive.game->frames(1);
        renderer.draw(drive.game->engine(), size);
        glFinish();
        window->swap();
        if (drive.over()) {
            state.PauseTiming();
            drive.restart();
            state.ResumeTiming();
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const auto& stats = renderer.lastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["shadowDraws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}
BENCHMARK(DrawnFrameHighQuality)
    ->Arg(1)
    ->Arg(12)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
