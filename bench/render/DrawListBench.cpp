// The CPU side of drawing the demo course as components, without GL: what RenderSystem
// does each frame before it hands the items to the renderer (SceneDrawList::update), a
// full batching of the course (as after the level root is scaled), and the rebuild of
// one cell when a barrier flashes. An engine frame of the course is the yardstick.
#include "ComponentCourse.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneDrawList.h"

#include <benchmark/benchmark.h>

namespace {

namespace render = platform::render;

struct CourseWorld {
    demo::CoursePlan plan = demo::CoursePlan::build();
    platform::Engine engine{platform::EngineConfig{.headless = true}};
    std::shared_ptr<platform::GameObject> level;

    CourseWorld() {
        engine.scenes().add(platform::SceneDef{
            "course", [this](platform::Scene& s) { level = demo::buildComponentCourse(s, plan); }});
        engine.start("course");
        engine.frame(0);
    }
};

void BM_CourseEngineFrame(benchmark::State& state) {
    CourseWorld world;
    for (auto _ : state)
        world.engine.frame(0);
}
BENCHMARK(BM_CourseEngineFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawListUpdate(benchmark::State& state) {
    CourseWorld world;
    render::SceneDrawList list;
    list.update(world.engine.scene(), world.engine.sceneLoads());
    for (auto _ : state) {
        world.engine.frame(0);
        list.update(world.engine.scene(), world.engine.sceneLoads());
    }
    // Minus BM_CourseEngineFrame: the bookkeeping's own share.
    state.counters["batched"] = static_cast<double>(list.batchedCount());
    state.counters["single"] = static_cast<double>(list.dynamic().size());
    state.counters["rebuilds"] = static_cast<double>(list.rebuilds());
}
BENCHMARK(BM_DrawListUpdate)->Unit(benchmark::kMicrosecond);

void BM_BatchWholeCourse(benchmark::State& state) {
    CourseWorld world;
    world.level->transform().setLocalScale(glm::vec3(0.38f));
    for (auto _ : state) {
        render::SceneDrawList list;
        list.update(world.engine.scene(), world.engine.sceneLoads());
        benchmark::DoNotOptimize(list.cells().size());
    }
    state.counters["objects"] = static_cast<double>(world.plan.statics.size());
}
BENCHMARK(BM_BatchWholeCourse)->Unit(benchmark::kMillisecond);

void BM_BarrierLeavesItsBatch(benchmark::State& state) {
    CourseWorld world;
    render::MeshRenderer* barrier = nullptr;
    for (auto* r : world.engine.scene().componentsOf<render::MeshRenderer>()) {
        if (r->gameObject().name().starts_with("barrier")) {
            barrier = r;
            break;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        render::SceneDrawList list;
        list.update(world.engine.scene(), world.engine.sceneLoads());
        barrier->setMaterial({.name = "hit", .color = {1, 0.2f, 0.2f, 1}});
        state.ResumeTiming();
        list.update(world.engine.scene(), world.engine.sceneLoads());
        state.PauseTiming();
        barrier->setMaterial({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarrierLeavesItsBatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
