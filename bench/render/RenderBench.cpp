// Frame time of the demo parking course (about 200 static objects in a few batches, 30
// dynamic items, the player's car) at 1280x720 for each quality level: build the draw
// list, render, swap. BM_Frame builds the draw items by hand; BM_ComponentFrame runs the
// same course as a scene of components: an engine frame (animators, the car's driver),
// then RenderSystem's draw, then the swap, as the game's windowed loop does. Real time,
// because the software rasteriser works on its own threads. Needs a display (run under
// xvfb-run); without one it says so and skips.
#include "ComponentCourse.h"
#include "DemoCourse.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace render = platform::render;

std::unique_ptr<render::Window> window;
std::unique_ptr<demo::DemoCourse> course;

// The figures both benchmarks report.
// Page faults per frame show whether the heap keeps llvmpipe's buffers (see Window.h).
void report(benchmark::State& state, const rusage& before, const render::FrameStats& stats) {
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(after.ru_minflt - before.ru_minflt),
                           benchmark::Counter::kAvgIterations);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = stats.drawCalls;
    state.counters["shadowDraws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}

void frame(benchmark::State& state, const render::RendererDef& def, float farClip) {
    auto renderer = std::make_unique<render::Renderer>(def);
    float t = 0.0f;
    // llvmpipe compiles shader variants on first use; keep that out of the timing.
    for (int i = 0; i < 10; ++i) {
        renderer->render(course->frame(window->drawableSize(), t, farClip));
        window->swap();
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        const render::FrameDesc desc = course->frame(window->drawableSize(), t, farClip);
        renderer->render(desc);
        window->swap();
        t += 1.0f / 60.0f;
    }
    report(state, before, renderer->lastFrameStats());
}

void BM_Frame(benchmark::State& state) {
    const render::RendererDef def{.quality = static_cast<int>(state.range(0)),
                                  .shadowMapSize = static_cast<int>(state.range(2)),
                                  .antiAliasing = state.range(3) != 0};
    frame(state, def, static_cast<float>(state.range(1)));
}
BENCHMARK(BM_Frame)
    ->ArgNames({"quality", "far", "shadowMap", "msaa"})
    ->Args({0, 200, 1024, 0})
    ->Args({1, 200, 1024, 0})
    ->Args({2, 200, 1024, 0})
    ->Args({2, 300, 1024, 0})
    ->Args({2, 200, 2048, 0})
    ->Args({2, 200, 1024, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_ComponentFrame(benchmark::State& state) {
    const auto farClip = static_cast<float>(state.range(1));
    platform::Engine engine{platform::EngineConfig{}};
    engine.scenes().add(platform::SceneDef{"course", [&](platform::Scene& s) {
                                               demo::buildComponentCourse(s, course->plan(),
                                                                          {.farClip = farClip});
                                           }});
    engine.start("course");
    render::RenderSystem system;
    system.setQuality(engine, static_cast<int>(state.range(0)));
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i) {
        engine.frame(dt);
        system.draw(engine, window->drawableSize());
        window->swap();
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        engine.frame(dt);
        system.draw(engine, window->drawableSize());
        window->swap();
    }
    report(state, before, system.lastFrameStats());
    state.counters["rebuilds"] = static_cast<double>(system.drawList().rebuilds());
}
BENCHMARK(BM_ComponentFrame)
    ->ArgNames({"quality", "far"})
    ->Args({0, 200})
    ->Args({1, 200})
    ->Args({2, 200})
    ->Args({2, 300})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        window = std::make_unique<render::Window>(
            render::WindowDef{.title = "Curbside render bench", .vsync = false});
        course = std::make_unique<demo::DemoCourse>();
    } catch (const std::exception& e) {
        std::printf("render_bench: skipped, no display to render to (%s)\n", e.what());
        return 0;
    }
    // SDL falls back to drawing into memory without a display; such frames skip the
    // present and do not compare with a window's.
    if (const std::string_view driver = render::Window::videoDriver();
        driver == "offscreen" || driver == "dummy") {
        std::printf(
            "render_bench: skipped, no display (SDL video driver '%s'); "
            "run it under xvfb-run\n",
            std::string(driver).c_str());
        return 0;
    }
    const auto& s = course->stats();
    std::printf("course: %zu static objects in %zu chunks, %zu dynamic items\n", s.staticObjects,
                s.staticChunks, course->frame({1280, 720}, 0.0f).items.size() - s.staticChunks);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    course.reset();
    window.reset();
    return 0;
}
