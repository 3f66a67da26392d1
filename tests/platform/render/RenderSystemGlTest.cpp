// RenderSystem drawing real components through Mesa's software rasteriser: run under
// xvfb-run (CTest does).
#include "ComponentCourse.h"
#include "DemoCourse.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace platform::render {
namespace {

using Pixels = std::vector<unsigned char>;

class RenderSystemGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // As in RendererGlTest: keep the driver mapped so the leak checker can name it.
        for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
        }
        window_ = std::make_unique<Window>(WindowDef{.width = 640, .height = 360, .vsync = false});
    }
    static void TearDownTestSuite() { window_.reset(); }

    static glm::ivec2 size() { return window_->drawableSize(); }

    static Pixels readFrame() {
        const glm::ivec2 s = size();
        Pixels pixels(static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y) * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, s.x, s.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static glm::vec3 centre() {
        const Pixels p = readFrame();
        const std::size_t i =
            (static_cast<std::size_t>(size().y / 2) * size().x + size().x / 2) * 3;
        return glm::vec3(p[i], p[i + 1], p[i + 2]) / 255.0f;
    }

    static std::unique_ptr<Window> window_;
};

std::unique_ptr<Window> RenderSystemGl::window_;

struct Difference {
    double mean = 0.0;      // of the largest channel difference, 0..255
    double offShare = 0.0;  // pixels off by more than 24 in some channel
};

Difference compare(const Pixels& a, const Pixels& b) {
    Difference d;
    const std::size_t n = a.size() / 3;
    std::size_t off = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a[i * 3 + c]) - int(b[i * 3 + c])));
        d.mean += worst;
        off += worst > 24 ? 1 : 0;
    }
    d.mean /= static_cast<double>(n);
    d.offShare = static_cast<double>(off) / static_cast<double>(n);
    return d;
}

// How varied a frame is: a blank or single-colour frame has almost no spread.
double spread(const Pixels& p) {
    double sum = 0.0, squares = 0.0;
    for (unsigned char v : p) {
        sum += v;
        squares += double(v) * v;
    }
    const double n = static_cast<double>(p.size());
    return std::sqrt(squares / n - (sum / n) * (sum / n));
}

TEST_F(RenderSystemGl, TheCourseAsComponentsLooksLikeTheHandBuiltDemo) {
    demo::DemoCourse course;
    Renderer direct({.quality = 0});
    Engine engine{EngineConfig{.headless = true}};
    engine.scenes().add(
        SceneDef{"course", [&](Scene& s) { demo::buildComponentCourse(s, course.plan()); }});
    engine.start("course");
    for (int i = 0; i < 180; ++i)
        engine.frame(0);
    const auto t = static_cast<float>(engine.time().time);
    RenderSystem system;

    for (int q = 0; q <= 2; ++q) {
        SCOPED_TRACE(testing::Message() << "quality " << q);
        direct.setQuality(q);
        direct.render(course.frame(size(), t));
        const Pixels want = readFrame();
        const FrameStats wantStats = direct.lastFrameStats();
        window_->swap();

        system.setQuality(engine, q);
        system.draw(engine, size());
        const Pixels got = readFrame();
        const FrameStats& stats = system.lastFrameStats();
        window_->swap();

        EXPECT_GT(spread(got), 20.0);
        const Difference d = compare(want, got);
        // Only the hurdle arms differ a little: their keyed swing approximates the
        // demo's sine (0.015 % of the pixels at 1280x720).
        EXPECT_LT(d.mean, 0.3);
        EXPECT_LT(d.offShare, 0.002);
        // Batched and instanced alike: the same draw calls for the same triangles.
        EXPECT_EQ(stats.drawCalls, wantStats.drawCalls);
        EXPECT_EQ(stats.shadowDrawCalls, wantStats.shadowDrawCalls);
        EXPECT_EQ(stats.triangles, wantStats.triangles);
        EXPECT_EQ(system.dynamicItemCount(), course.stats().dynamicItems);
    }
}

struct SmallWorld {
    Engine engine{EngineConfig{.headless = true}};
    std::shared_ptr<const MeshData> box =
        std::make_shared<const MeshData>(MeshBuilder().box({.size = {2, 2, 2}}).build());

    // A camera at the origin looking down +z under a flat white light, a box 6 m ahead
    // (with `boxDef` and the world's box mesh) and a second box out of view sharing the
    // mesh. The layout reads the mesh when it runs, so dropping `box` leaves the scene's
    // renderers its only owners.
    void start(const MeshRendererDef& boxDef) {
        engine.scenes().add(SceneDef{"box", [this, boxDef](Scene& s) {
                                         s.create("lighting")
                                             ->add<SceneLighting>(
                                                 DirectionalLight{.direction = {0, 0, 1},
                                                                  .color = glm::vec3(0.5f),
                                                                  .ambient = glm::vec3(0.5f)},
                                                 SkyGradient{.zenith = {0, 0, 1},
                                                             .horizon = {0, 0, 1},
                                                             .ground = {0, 1, 0}});
                                         s.create("mainCam")->add<Camera>();
                                         auto o = s.create("box");
                                         o->transform().setLocalPosition({0, 0, 6});
                                         MeshRendererDef def = boxDef;
                                         def.mesh = box;
                                         o->add<MeshRenderer>(std::move(def));
                                         auto twin = s.create("twin");
                                         twin->transform().setLocalPosition({20, 0, -6});
                                         twin->add<MeshRenderer>(MeshRendererDef{.mesh = box});
                                     }});
        engine.scenes().add(
            SceneDef{"empty", [](Scene& s) { s.create("mainCam")->add<Camera>(); }});
        engine.start("box");
    }
    MeshRenderer& renderer() { return *engine.scene().find("box")->get<MeshRenderer>(); }
};

// Loose enough for the soft lighting of the upper quality levels (a lit face at 0.94).
void expectColorNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.r, want.r, 0.08f);
    EXPECT_NEAR(got.g, want.g, 0.08f);
    EXPECT_NEAR(got.b, want.b, 0.08f);
}

TEST_F(RenderSystemGl, AStaticBarrierFlashesBetweenItsMaterials) {
    SmallWorld world;
    world.start({.isStatic = true});
    RenderSystem system;
    system.draw(world.engine, size());
    expectColorNear(centre(), {1, 1, 1});
    EXPECT_EQ(system.drawList().batchedCount(), 1u);
    window_->swap();

    for (const Material& look : {Material{"hit", {1, 0, 0, 1}}, Material{"normal", {1, 1, 1, 1}},
                                 Material{"hit", {1, 0, 0, 1}}}) {
        world.renderer().setMaterial(look);
        world.engine.frame(0);
        system.draw(world.engine, size());
        expectColorNear(centre(), glm::vec3(look.color));
        window_->swap();
    }
    EXPECT_EQ(system.drawList().batchedCount(), 0u);

    world.engine.scene().find("box")->setActive(false);
    system.draw(world.engine, size());
    expectColorNear(centre(), {0, 0, 1});  // sky
    window_->swap();
}

TEST_F(RenderSystemGl, QualityComesFromTheSettingsAndSetQualityAppliesAtOnce) {
    SmallWorld world;
    world.start({.minQuality = 1});
    RenderSystem system;
    QualitySettings& quality = QualitySettings::of(world.engine);
    EXPECT_EQ(quality.level(), 2);  // a new engine's default
    log::clearHistory();
    quality.setLevel(7);
    EXPECT_EQ(quality.level(), 2);  // the nearest level
    EXPECT_TRUE(log::contains("level 7 does not exist; using 2"));
    system.draw(world.engine, size());
    EXPECT_EQ(system.quality(), 2);
    expectColorNear(centre(), {1, 1, 1});
    window_->swap();

    system.setQuality(world.engine, -3);
    EXPECT_EQ(system.quality(), 0);
    EXPECT_EQ(quality.level(), 0);
    system.draw(world.engine, size());
    expectColorNear(centre(), {0, 0, 1});  // a detail item, skipped at low quality
    window_->swap();

    quality.setLevel(1);
    system.draw(world.engine, size());
    EXPECT_EQ(system.quality(), 1);
    expectColorNear(centre(), {1, 1, 1});
    window_->swap();
}

TEST_F(RenderSystemGl, MeshesAreSharedAndLetGoWithTheirScene) {
    SmallWorld world;
    world.start({});
    RenderSystem system;
    system.draw(world.engine, size());
    EXPECT_EQ(system.gpuMeshCount(), 1u);  // two renderers, one MeshData
    window_->swap();

    world.box.reset();
    world.engine.scenes().load("empty");
    world.engine.frame(0);
    system.draw(world.engine, size());
    EXPECT_EQ(system.gpuMeshCount(), 0u);
    window_->swap();
}

TEST_F(RenderSystemGl, ASceneWithoutACameraLeavesTheFrameAlone) {
    SmallWorld world;
    world.start({});
    world.engine.scene().find("mainCam")->setActive(false);
    RenderSystem system;
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    system.draw(world.engine, size());
    expectColorNear(centre(), {1, 0, 1});
    EXPECT_EQ(system.lastFrameStats().drawCalls, 0);
    window_->swap();
}

// The stand-in scene that makes the driver build the level's pipelines ahead is never
// seen: not in the frame it is drawn in, not in a menu frame after a quality change,
// and not in the next level's frames, whose shadows are their own.
TEST_F(RenderSystemGl, PreparingAheadLeavesEveryFrameAsItWouldBe) {
    demo::DemoCourse course;
    Engine engine{EngineConfig{.headless = true}};
    engine.scenes().add(
        SceneDef{"course", [&](Scene& s) { demo::buildComponentCourse(s, course.plan()); }});
    engine.scenes().add(SceneDef{"menu", [](Scene&) {}});
    engine.start("course");
    for (int i = 0; i < 60; ++i)
        engine.frame(0);
    const auto clearTo = [](const glm::vec3& c) {
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    const auto expectOnly = [](const Pixels& frame, const glm::vec3& c) {
        const glm::ivec3 want = glm::ivec3(glm::round(c * 255.0f));
        std::size_t others = 0;
        for (std::size_t i = 0; i < frame.size(); i += 3)
            others += glm::ivec3(frame[i], frame[i + 1], frame[i + 2]) != want ? 1 : 0;
        EXPECT_EQ(others, 0u);
    };
    const glm::vec3 magenta{1, 0, 1};

    RenderSystem plain;
    plain.draw(engine, size());  // quality 2: the shadows' first frame draws its map at once
    const Pixels want = readFrame();
    window_->swap();

    RenderSystem prepared;
    clearTo(magenta);
    ASSERT_TRUE(prepared.prepare(engine, size()));
    expectOnly(readFrame(), magenta);
    clearTo({0, 0, 0});
    prepared.draw(engine, size());
    const Difference d = compare(want, readFrame());
    EXPECT_EQ(d.mean, 0.0);
    window_->swap();

    // A menu (no camera) after the player chose another quality draws the stand-in again.
    engine.scenes().load("menu");
    engine.frame(0);
    QualitySettings::of(engine).setLevel(0);
    clearTo(magenta);
    prepared.draw(engine, size());
    expectOnly(readFrame(), magenta);
    window_->swap();
}

TEST_F(RenderSystemGl, TheScreenSaverIsHeldOffOnlyWhileAsked) {
    window_->allowScreenSaver(false);
    EXPECT_FALSE(Window::screenSaverAllowed());
    window_->allowScreenSaver(true);
    EXPECT_TRUE(Window::screenSaverAllowed());
}

}  // namespace
}  // namespace platform::render
