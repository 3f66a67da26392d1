// What each graphics setting costs: a drawn frame of level 12 with the autopilot
// driving, at 1280×720, on each of the three quality levels, in one run so that
// their ratios hold. Needs a display (run under xvfb-run; LP_NUM_THREADS sets
// llvmpipe's threads).
#include "game/content/Content.h"
#include "game/play/UIManager.h"
#include "game/state/Scenes.h"
#include "game/validation/HeadlessGame.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

using namespace platform;
using game::content::Content;
using game::validation::HeadlessGame;

namespace {

constexpr int kLevel = 12;

using bench::content;

std::unique_ptr<HeadlessGame> drive(int quality) {
    auto game = std::make_unique<HeadlessGame>(content(), kLevel, 0);
    game->attachAutopilot();
    render::QualitySettings::of(game->engine()).setLevel(quality);
    game->frames(30);  // past the start steps and the first batching
    return game;
}

bool over(HeadlessGame& game) {
    auto& hud = game::UIManager::instance;
    return !hud.alive() || hud->isComplete || hud->isFailed ||
           game.engine().scene().name() != game::scenes::GamePlay;
}

void DrawnFrameAtQuality(benchmark::State& state) {
    const auto window = bench::benchWindow(state);
    if (!window) return;
    const int quality = static_cast<int>(state.range(0));
    render::RenderSystem renderer;
    auto game = drive(quality);
    const glm::ivec2 size = window->drawableSize();
    for (auto _ : state) {
        game->frames(1);
        renderer.draw(game->engine(), size);
        glFinish();
        window->swap();
        if (over(*game)) {
            state.PauseTiming();
            game.reset();
            game = drive(quality);
            state.ResumeTiming();
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const auto& stats = renderer.lastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["shadowDraws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["width"] = size.x;
    state.counters["height"] = size.y;
}
BENCHMARK(DrawnFrameAtQuality)
    ->ArgName("quality")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
