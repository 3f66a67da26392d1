// What the driving aids cost on level 30 (a long level with a turntable, a hurdle and
// a parallel bay, so every aid has work: the arrow far from the bay, the sensors near
// barriers, the guide lines in reverse), with the autopilot driving: a headless frame
// and a drawn frame at 1280×720 on the highest quality level (needs a display), each
// with the aids on (1), switched off by their keys (0) and taken out of the scene
// altogether (2: what the level cost before it had aids), in one run so the ratios
// hold. The view from above is on but not held, as while driving.
#include "game/content/Content.h"
#include "game/play/UIManager.h"
#include "game/play/aids/DrivingAid.h"
#include "game/state/Keys.h"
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

constexpr int kLevel = 30;

using bench::content;

enum class Aids { Off, On, Absent };

// Level 30 driven by the autopilot from its start; starts over when the level ends.
struct Drive {
    Aids aids;
    std::unique_ptr<HeadlessGame> game;
    explicit Drive(Aids a) : aids(a) { restart(); }
    void restart() {
        game.reset();
        game = std::make_unique<HeadlessGame>(content(), kLevel, 0);
        for (auto key : {game::keys::BayArrowOff, game::keys::OverviewOff,
                         game::keys::ParkSensorsOff, game::keys::GuideLinesOff})
            game->prefs().setInt(key, aids == Aids::On ? 0 : 1);
        if (aids == Aids::Absent)
            for (auto* aid : game->engine().scene().componentsOf<game::DrivingAid>())
                aid->setEnabled(false);
        game->attachAutopilot();
        game->frames(30);
    }
    bool over() const {
        auto& hud = game::UIManager::instance;
        return !hud.alive() || hud->isComplete || hud->isFailed ||
               game->engine().scene().name() != game::scenes::GamePlay;
    }
};

void HeadlessFrame(benchmark::State& state) {
    Drive drive(static_cast<Aids>(state.range(0)));
    for (auto _ : state) {
        drive.game->frames(1);
        if (drive.over()) {
            state.PauseTiming();
            drive.restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(HeadlessFrame)->ArgName("aids")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void DrawnFrame(benchmark::State& state) {
    const auto window = bench::benchWindow(state);
    if (!window) return;
    render::RenderSystem renderer;
    Drive drive(static_cast<Aids>(state.range(0)));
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
    state.counters["draws"] = renderer.lastFrameStats().drawCalls;
}
BENCHMARK(DrawnFrame)
    ->ArgName("aids")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
