// Draws the demo course once per quality level and writes a screenshot of each, straight
// through the Renderer (qualityN.png) and as a scene of components through RenderSystem
// (componentsN.png, same moment of the course):
//   render_demo [OUTPUT_DIR] [TIME_SECONDS]
// Run it under Xvfb when there is no display:
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/render/render_demo out/
#include "ComponentCourse.h"
#include "DemoCourse.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/CarMeshBuilder.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// All nine car styles side by side, seen from the front three-quarters: for judging
// the car builder by eye.
bool writeGallery(platform::render::Window& window, platform::render::Renderer& renderer,
                  const std::filesystem::path& file, bool fromBehind) {
    namespace render = platform::render;
    // Owns every mesh until the function returns, while the draw items hold only raw pointers.
    // Growing the vector moves the unique_ptrs but not the meshes they point to, so pointers taken
    // earlier in the loop stay valid.
    std::vector<std::unique_ptr<render::Mesh>> meshes;
    std::vector<render::DrawItem> items;
    meshes.push_back(std::make_unique<render::Mesh>(
        render::MeshBuilder()
            .plane({.size = {200.0f, 200.0f}, .color = {0.55f, 0.6f, 0.62f, 1.0f}})
            .build()));
    items.push_back({.mesh = meshes.back().get(), .castsShadow = false});
    // Centres the row on the origin: nine cars 3.5 apart span 8 * 3.5 = 28, so x runs from -14 to
    // 14. A new style or another spacing needs a new start value.
    float x = -14.0f;
    for (render::CarStyle style : render::kAllCarStyles) {
        const render::CarBodyDef def{.style = style};
        const render::CarLayout layout = render::CarMeshBuilder::layout(def);
        meshes.push_back(std::make_unique<render::Mesh>(render::CarMeshBuilder::body(def)));
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), {x, 0.0f, 0.0f});
        // Must come before the wheel mesh is pushed, because meshes.back() is the body only until
        // then.
        items.push_back({.mesh = meshes.back().get(), .model = model});
        // One wheel mesh serves all the hubs of its car; only the matrix differs per item.
        meshes.push_back(
            std::make_unique<render::Mesh>(render::CarMeshBuilder::wheel(layout.wheel)));
        for (const glm::vec3& hub : layout.wheelCenters) {
            // The hub offset is applied first, in the car's own space, and the car's placement
            // after it, so the wheels follow the body.
            items.push_back({.mesh = meshes.back().get(),
                             .model = model * glm::translate(glm::mat4(1.0f), hub)});
        }
        x += 3.5f;
    }
    render::FrameDesc frame;
    frame.viewport = window.drawableSize();
    // Mirrors the camera to z = -21 for the rear view. The light direction stays fixed, so the two
    // pictures are lit from different sides relative to the viewer.
    const float side = fromBehind ? -1.0f : 1.0f;
    frame.camera.view = glm::lookAt(glm::vec3(0.0f, 10.0f, 21.0f * side),
                                    glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0, 1, 0));
    frame.camera.fovY = glm::radians(50.0f);
    frame.light.direction = glm::normalize(glm::vec3(-0.5f, -0.85f, 0.45f));
    frame.items = items;
    renderer.render(frame);
    // Captured before the swap, since OpenGL leaves the back buffer undefined after one.
    const bool ok = window.saveScreenshot(file);
    window.swap();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    namespace render = platform::render;
    const std::filesystem::path out = argc > 1 ? argv[1] : ".";
    // Text that is not a number makes strtof return 0, which draws the start of the course instead
    // of reporting an error.
    const float t = argc > 2 ? std::strtof(argv[2], nullptr) : 3.0f;
    try {
        // Declared first, so it is destroyed last, after the renderer and the course.
        render::Window window({.title = "Curbside render demo", .vsync = false});
        render::Renderer renderer({.quality = 0});
        demo::DemoCourse course;
        const auto& s = course.stats();
        std::printf("course: %zu static objects in %zu chunks (%zu vertices)\n", s.staticObjects,
                    s.staticChunks, s.staticVertices);
        bool ok = true;
        for (int q = 0; q <= render::Renderer::kMaxQuality; ++q) {
            renderer.setQuality(q);
            const render::FrameDesc frame = course.frame(window.drawableSize(), t);
            renderer.render(frame);
            const auto& st = renderer.lastFrameStats();
            std::printf(
                "quality %d: %d draws, %d shadow draws, %d culled, %zu triangles, %zu dynamic\n", q,
                st.drawCalls, st.shadowDrawCalls, st.culled, st.triangles,
                course.stats().dynamicItems);
            // The call stands left of && so that a failed screenshot does not stop later ones from
            // being written; ok stays false once one fails.
            ok = window.saveScreenshot(out / fmt::format("quality{}.png", q)) && ok;
            window.swap();
        }

        // The same moment of the course built from components, drawn by RenderSystem.
        platform::Engine engine{platform::EngineConfig{.headless = true}};
        // The builder captures the course by reference; the course is declared before the engine
        // and so outlives it.
        engine.scenes().add(platform::SceneDef{
            "course", [&](platform::Scene& s) { demo::buildComponentCourse(s, course.plan()); }});
        engine.start("course");
        // Sixty frames per second, rounded to the nearest: 3.0 gives 180.5, cut to 180. A zero or
        // negative time runs no frames.
        const int frames = static_cast<int>(t * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.frame(0.0f);
        render::RenderSystem system;
        // No engine frame runs between these draws, so each quality level shows the same scene
        // state.
        for (int q = 0; q <= render::Renderer::kMaxQuality; ++q) {
            system.setQuality(engine, q);
            system.draw(engine, window.drawableSize());
            const auto& st = system.lastFrameStats();
            std::printf(
                "components, quality %d: %d draws, %d shadow draws, %zu triangles, %zu static "
                "chunks, %zu single items\n",
                q, st.drawCalls, st.shadowDrawCalls, st.triangles, system.staticItemCount(),
                system.dynamicItemCount());
            ok = window.saveScreenshot(out / fmt::format("components{}.png", q)) && ok;
            window.swap();
        }

        // The renderer still has kMaxQuality here, the last level set by the first loop.
        ok = writeGallery(window, renderer, out / "cars-front.png", false) && ok;
        ok = writeGallery(window, renderer, out / "cars-back.png", true) && ok;
        // Exit code 1 means at least one screenshot failed, while 2 below means an exception ended
        // the run early.
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_demo: %s\n", e.what());
        return 2;
    }
}
