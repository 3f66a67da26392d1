// The level scene's costs, each with its floor in the same run:
//  - LevelFrame: a headless GamePlay frame (hooks, hurdles animating, the HUD record,
//    the physics system), divided by the physics steps it ran, against Bullet's own
//    stepSimulation timed inside those same frames. The car follows a fixed track of
//    key presses, the way a player drives it; /autopilot:1 lets the autopilot drive
//    instead, so its own cost shows as the difference between the two rows.
//  - BuildGamePlay: building the GamePlay scene (tearing the last one down included).
// The drawn frame has its own program (frame_bench) that needs a display.
#include "LevelPlay.h"

#include "game/content/Content.h"
#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/validation/HeadlessGame.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

using namespace platform;
using game::content::Content;
using game::validation::HeadlessGame;

namespace {

using bench::content;
using bench::Play;
using bench::playOneFrame;

void LevelFrame(benchmark::State& state) {
    Play play(static_cast<int>(state.range(0)), state.range(1) != 0);
    double frameSeconds = 0.0;
    double metres = 0.0;  // driven in the timed frames: the world really moves
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (!play.autopilot) play.track.next(play.game->engine().input());
        const auto start = Clock::now();
        playOneFrame(*play.game);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameSeconds += seconds;
        if (GameObject* car = play.game->vehicle()) {
            const glm::vec3 at = car->transform().position();
            if (play.lastPosition) metres += glm::distance(at, *play.lastPosition);
            play.lastPosition = at;
        }
        if (play.over()) play.restart();
    }
    const auto [steps, stepSeconds] = play.bulletTime();
    if (steps == 0) {
        state.SkipWithError("no physics step ran");
        return;
    }
    state.counters["frame_us_per_step"] = frameSeconds / static_cast<double>(steps) * 1e6;
    state.counters["bullet_us_per_step"] = stepSeconds / static_cast<double>(steps) * 1e6;
    state.counters["ratio"] = frameSeconds / stepSeconds;
    state.counters["restarts"] = play.restarts;
    state.counters["kmh"] = metres / (static_cast<double>(state.iterations()) / 60.0) * 3.6;
    state.counters["bodies"] = static_cast<double>(play.world().bodyCount());
}
BENCHMARK(LevelFrame)
    ->ArgNames({"level", "autopilot"})
    ->ArgsProduct({{1, 12, 30}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BuildGamePlay(benchmark::State& state) {
    Play play(static_cast<int>(state.range(0)), false);
    Engine& engine = play.game->engine();
    for (auto _ : state) {
        engine.scenes().load(game::scenes::GamePlay);
        engine.frame(0);  // the scene is replaced at the end of this frame
    }
}
BENCHMARK(BuildGamePlay)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
