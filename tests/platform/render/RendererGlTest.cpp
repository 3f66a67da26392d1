// Draws real frames through Mesa's software rasteriser: run under xvfb-run (CTest does).
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace platform::render {
namespace {

constexpr glm::vec3 kZenith{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kHorizon{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kGround{0.0f, 1.0f, 0.0f};

class RendererGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keep the GL driver libraries mapped at exit, so that the leak checker can name
        // what they leave behind (suppressed in lsan.supp) instead of "unknown module".
        for (const char* lib : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_NOW | RTLD_NODELETE);
        }
        window_ = std::make_unique<Window>(WindowDef{.width = 320, .height = 180, .vsync = false});
        box_ = std::make_unique<Mesh>(MeshBuilder().box({.size = {1, 1, 1}}).build());
        ground_ = std::make_unique<Mesh>(MeshBuilder().plane({.size = {100, 100}}).build());
    }
    static void TearDownTestSuite() {
        ground_.reset();
        box_.reset();
        window_.reset();
    }

    // Camera at the origin looking down -z, level with the horizon; plain white light.
    FrameDesc frame(std::span<const DrawItem> items, float farClip = 200.0f) const {
        FrameDesc f;
        f.viewport = window_->drawableSize();
        f.camera.farClip = farClip;
        f.light = {
            .direction = {0, 0, -1}, .color = {0.5f, 0.5f, 0.5f}, .ambient = {0.5f, 0.5f, 0.5f}};
        f.sky = {.zenith = kZenith, .horizon = kHorizon, .ground = kGround};
        f.items = items;
        return f;
    }

    static glm::vec3 pixel(glm::ivec2 at) {
        unsigned char rgb[3] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(at.x, at.y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return glm::vec3(rgb[0], rgb[1], rgb[2]) / 255.0f;
    }
    static glm::vec3 centre() { return pixel(window_->drawableSize() / 2); }

    // A box centred `distance` ahead, scaled by `size`.
    static DrawItem boxAt(float distance, glm::vec3 size, glm::vec4 tint = glm::vec4(1.0f)) {
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -distance}), size);
        return {.mesh = box_.get(), .model = m, .tint = tint};
    }

    static std::unique_ptr<Window> window_;
    static std::unique_ptr<Mesh> box_;
    static std::unique_ptr<Mesh> ground_;
};

std::unique_ptr<Window> RendererGl::window_;
std::unique_ptr<Mesh> RendererGl::box_;
std::unique_ptr<Mesh> RendererGl::ground_;

void expectColorNear(const glm::vec3& got, const glm::vec3& want, float eps = 0.03f) {
    EXPECT_NEAR(got.r, want.r, eps);
    EXPECT_NEAR(got.g, want.g, eps);
    EXPECT_NEAR(got.b, want.b, eps);
}

TEST_F(RendererGl, NothingBeyondTheFarPlaneAndDistantThingsFadeIntoTheHorizon) {
    Renderer renderer;
    const glm::vec3 faceLit{1.0f, 1.0f, 1.0f};  // white box face turned to the light
    struct Case {
        int quality;
        float distance;
        bool boxVisible;
    };
    const Case cases[] = {
        {0, 50, true},   {1, 50, true},   {2, 50, true},    // near: the box itself
        {0, 260, false}, {1, 260, false}, {2, 260, false},  // past far: sky only
        {1, 196, false}, {2, 196, false},                   // faded out just before far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " at " << c.distance);
        renderer.setQuality(c.quality);
        // A wall facing the camera, thin so that all of it is at that distance.
        const DrawItem item = boxAt(c.distance, {c.distance * 0.3f, c.distance * 0.3f, 1.0f});
        renderer.render(frame({&item, 1}));
        const glm::vec3 got = centre();
        if (c.boxVisible) {
            EXPECT_GT(got.r, 0.8f);
            EXPECT_GT(got.g, 0.8f);
        } else {
            expectColorNear(got, kHorizon);
        }
        window_->swap();
    }
    // Half way through the fade the box is visibly mixed with the horizon.
    renderer.setQuality(1);
    const DrawItem item = boxAt(155, {40, 40, 1});
    renderer.render(frame({&item, 1}));
    const glm::vec3 mid = centre();
    EXPECT_GT(mid.r, 0.15f);
    EXPECT_LT(mid.r, 0.85f);
    window_->swap();
}

TEST_F(RendererGl, TintMultipliesAndTranslucentTintBlends) {
    Renderer renderer({.quality = 0});
    DrawItem item = boxAt(5, glm::vec3(2), {1, 0, 0, 1});
    renderer.render(frame({&item, 1}));
    const glm::vec3 red = centre();
    EXPECT_GT(red.r, 0.8f);
    EXPECT_LT(red.g, 0.05f);
    EXPECT_LT(red.b, 0.05f);
    window_->swap();

    item.tint = {1, 0, 0, 0.5f};
    renderer.render(frame({&item, 1}));
    expectColorNear(centre(), {red.r * 0.5f, 0, 0.5f}, 0.04f);  // over the blue sky
    window_->swap();
}

TEST_F(RendererGl, LowQualitySkipsDetailItems) {
    Renderer renderer({.quality = 0});
    DrawItem item = boxAt(5, glm::vec3(2));
    item.minQuality = 1;
    renderer.render(frame({&item, 1}));
    expectColorNear(centre(), kHorizon);
    EXPECT_EQ(renderer.lastFrameStats().culled, 1);
    window_->swap();

    renderer.setQuality(1);
    renderer.render(frame({&item, 1}));
    EXPECT_GT(centre().r, 0.8f);
    EXPECT_EQ(renderer.lastFrameStats().culled, 0);
    window_->swap();
}

// Each group of items sharing a mesh reads its own slice of the frame's instances, also
// when the slices move between frames (the nearer mesh is drawn first) and when another
// renderer has drawn the same meshes since.
TEST_F(RendererGl, EachItemIsDrawnWhereItStandsWhenTheGroupsChangePlace) {
    const Mesh other(MeshBuilder().box({.size = {1, 1, 1}}).build());
    auto item = [&](const Mesh& mesh, float x, float distance, glm::vec4 tint) {
        const glm::mat4 m =
            glm::scale(glm::translate(glm::mat4(1.0f), {x, 0, -distance}), glm::vec3(1.2f));
        return DrawItem{.mesh = &mesh, .model = m, .tint = tint};
    };
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1};
    const glm::ivec2 size = window_->drawableSize();
    auto screen = [&](float x, float distance) {
        const FrameDesc f = frame({});
        const glm::mat4 proj = glm::perspective(f.camera.fovY, float(size.x) / float(size.y),
                                                f.camera.nearClip, f.camera.farClip);
        const glm::vec4 clip = proj * glm::vec4(x, 0, -distance, 1);
        return glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size));
    };
    struct Step {
        float boxX, boxDistance, otherX, otherDistance;
    };
    const Step steps[] = {{-2, 5, 2, 6}, {2, 6, -2, 5}, {-2, 6, 2, 5}};
    for (bool freshRenderer : {false, true}) {
        Renderer renderer({.quality = 0});
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message()
                         << "box at " << step.boxX << ", fresh renderer " << freshRenderer);
            const DrawItem items[] = {item(*box_, step.boxX, step.boxDistance, red),
                                      item(other, step.otherX, step.otherDistance, green)};
            renderer.render(frame(items));
            const glm::vec3 atBox = pixel(screen(step.boxX, step.boxDistance));
            const glm::vec3 atOther = pixel(screen(step.otherX, step.otherDistance));
            EXPECT_GT(atBox.r, 0.8f);
            EXPECT_LT(atBox.g, 0.05f);
            EXPECT_GT(atOther.g, 0.8f);
            EXPECT_LT(atOther.r, 0.05f);
            window_->swap();
        }
    }
}

TEST_F(RendererGl, HighQualityCastsShadowsAndLowerLevelsDoNot) {
    // Sun straight down; a box floating over a white ground; camera looking down at both.
    const glm::mat4 boxModel =
        glm::scale(glm::translate(glm::mat4(1.0f), {3, 3, 0}), glm::vec3(2.0f));
    const DrawItem items[] = {{.mesh = ground_.get(), .castsShadow = false},
                              {.mesh = box_.get(), .model = boxModel}};
    FrameDesc f = frame(items);
    f.light.direction = {0, -1, 0};
    f.camera.view = glm::lookAt(glm::vec3(0, 10, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::ivec2 size = window_->drawableSize();
    const glm::mat4 proj = glm::perspective(f.camera.fovY, float(size.x) / float(size.y),
                                            f.camera.nearClip, f.camera.farClip);
    auto screen = [&](glm::vec3 world) {
        const glm::vec4 clip = proj * f.camera.view * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(size));
    };
    const glm::ivec2 underBox = screen({3, 0, 0});
    const glm::ivec2 open = screen({-3, 0, 0});

    Renderer renderer;
    for (int q = 0; q <= 2; ++q) {
        SCOPED_TRACE(testing::Message() << "quality " << q);
        renderer.setQuality(q);
        renderer.render(f);
        const float shaded = pixel(underBox).r, lit = pixel(open).r;
        if (q == 2) {
            EXPECT_LT(shaded, lit * 0.8f);
            EXPECT_GT(renderer.lastFrameStats().shadowDrawCalls, 0);
        } else {
            EXPECT_NEAR(shaded, lit, 0.02f);
            EXPECT_EQ(renderer.lastFrameStats().shadowDrawCalls, 0);
        }
        window_->swap();
    }

    // A shadow stand-in decides where the shadow falls: here one moved to the other side.
    // The map a frame samples was drawn from the frame before, so the change shows one
    // frame late.
    const Mesh standIn(MeshBuilder().box({.size = {1, 1, 1}, .center = {-3, 0, 0}}).build());
    DrawItem moved[] = {items[0], items[1]};
    moved[1].shadowMesh = &standIn;
    f.items = moved;
    const glm::ivec2 standInShadow = screen({-3, 0, 0}), far = screen({-9, 0, 0});
    renderer.render(f);
    EXPECT_LT(pixel(underBox).r, 0.8f * pixel(far).r);  // still last frame's shadow
    window_->swap();
    renderer.render(f);
    EXPECT_NEAR(pixel(underBox).r, pixel(far).r, 0.02f);
    EXPECT_LT(pixel(standInShadow).r, 0.8f * pixel(far).r);
    window_->swap();

    // A camera jump draws the map at once: the stand-in dropped and the camera moved
    // 3 m, the old shadow is gone in the same frame.
    f.items = std::span<const DrawItem>(items);
    f.camera.view = glm::translate(f.camera.view, glm::vec3(0, 0, -3));
    renderer.render(f);
    const glm::mat4 movedProj = proj * f.camera.view;
    auto movedScreen = [&](glm::vec3 world) {
        const glm::vec4 clip = movedProj * glm::vec4(world, 1.0f);
        return glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size));
    };
    EXPECT_LT(pixel(movedScreen({3, 0, 0})).r, 0.8f * pixel(movedScreen({-9, 0, 0})).r);
    EXPECT_NEAR(pixel(movedScreen({-3, 0, 0})).r, pixel(movedScreen({-9, 0, 0})).r, 0.02f);
    window_->swap();
}

// Over a ground the high level's shadows are the casters' outlines: the ground under
// them keeps what the ambient light gives it, once however many casters overlap there,
// in the same frame, and no map is drawn.
TEST_F(RendererGl, FlattenedCastersShadeTheGroundOnceWhereTheyOverlap) {
    const glm::vec4 grey{0.6f, 0.6f, 0.6f, 1.0f};
    auto floating = [&](float x, float y) {
        return DrawItem{.mesh = box_.get(),
                        .model = glm::scale(glm::translate(glm::mat4(1.0f), {x, y, 0}),
                                            glm::vec3(2.0f, 1.0f, 2.0f))};
    };
    // Two boxes over the ground, overlapping by a metre seen from the sun straight above.
    const DrawItem items[] = {
        {.mesh = ground_.get(), .tint = grey, .castsShadow = false, .ground = true},
        floating(2.0f, 3.0f),
        floating(3.0f, 5.0f)};
    FrameDesc f = frame(items);
    f.light.direction = {0, -1, 0};
    f.camera.view = glm::lookAt(glm::vec3(0, 14, 8), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::ivec2 size = window_->drawableSize();
    const glm::mat4 viewProj = glm::perspective(f.camera.fovY, float(size.x) / float(size.y),
                                                f.camera.nearClip, f.camera.farClip) *
                               f.camera.view;
    auto onGround = [&](float x, float z) {
        const glm::vec4 clip = viewProj * glm::vec4(x, 0, z, 1);
        return pixel(glm::ivec2((glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size)));
    };
    // The ground as the medium level lights it, then with the ambient light only.
    const float lit = 0.6f * (0.5f * 1.05f + 0.5f), shaded = 0.6f * 0.5f * 1.05f;

    Renderer renderer({.quality = 2});
    renderer.render(f);
    expectColorNear(onGround(-4.0f, 0.0f), glm::vec3(lit), 0.01f);
    expectColorNear(onGround(1.5f, 0.5f), glm::vec3(shaded), 0.01f);  // under the first only
    expectColorNear(onGround(2.5f, 0.5f), glm::vec3(shaded), 0.01f);  // under both
    expectColorNear(onGround(3.5f, 0.5f), glm::vec3(shaded), 0.01f);  // under the second only
    EXPECT_GT(renderer.lastFrameStats().groundShadowDrawCalls, 0);
    EXPECT_EQ(renderer.lastFrameStats().shadowDrawCalls, 0);
    window_->swap();

    // A caster moved: its shadow follows in the same frame.
    DrawItem moved[] = {items[0], floating(-3.0f, 3.0f)};
    f.items = moved;
    renderer.render(f);
    expectColorNear(onGround(-3.0f, 0.5f), glm::vec3(shaded), 0.01f);
    expectColorNear(onGround(2.0f, 0.5f), glm::vec3(lit), 0.01f);
    window_->swap();

    // A box standing on the ground hides the ground behind it, shadow and all: the
    // outline darkens only ground pixels.
    DrawItem standing[] = {items[0],
                           items[1],
                           {.mesh = box_.get(),
                            .model = glm::scale(glm::translate(glm::mat4(1.0f), {2, 0.5f, 0}),
                                                glm::vec3(2.0f, 1.0f, 2.0f)),
                            .castsShadow = false}};
    f.items = standing;
    renderer.render(f);
    const glm::vec3 top = onGround(2.0f, 0.0f) /* the standing box's top, facing up */;
    EXPECT_GT(top.r, 0.9f);
    window_->swap();

    // No ground (the garage's showroom): the map, not held over a ground, is made again
    // and shades the very first frame; back over the ground, the outlines again.
    DrawItem showroom[] = {items[0], items[1]};
    showroom[0].ground = false;
    f.items = showroom;
    renderer.render(f);
    EXPECT_GT(renderer.lastFrameStats().shadowDrawCalls, 0);
    EXPECT_LT(onGround(1.5f, 0.5f).r, 0.8f * onGround(-4.0f, 0.0f).r);
    window_->swap();
    f.items = std::span<const DrawItem>(items);
    renderer.render(f);
    EXPECT_EQ(renderer.lastFrameStats().shadowDrawCalls, 0);
    expectColorNear(onGround(1.5f, 0.5f), glm::vec3(shaded), 0.01f);
    window_->swap();
}

TEST_F(RendererGl, MultisampledHighQualityStillLandsInTheWindow) {
    Renderer renderer({.quality = 2, .antiAliasing = true});
    const DrawItem item = boxAt(5, glm::vec3(2), {0, 1, 0, 1});
    renderer.render(frame({&item, 1}));
    const glm::vec3 got = centre();
    EXPECT_GT(got.g, 0.8f);
    EXPECT_LT(got.r, 0.05f);
    window_->swap();
}

// Above its pixel budget quality 2 draws the scene smaller and stretches it over the
// whole window: the box covers as much of the window as when drawn at full size, and
// the far corner still shows the sky.
TEST_F(RendererGl, HighQualityOverItsPixelBudgetStretchesTheSceneOverTheWindow) {
    const glm::ivec2 size = window_->drawableSize();
    auto greenShare = [&] {
        std::vector<unsigned char> rgb(static_cast<std::size_t>(size.x * size.y) * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int green = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3)
            green += rgb[i + 1] > 200 && rgb[i] < 40;
        return static_cast<double>(green) / (size.x * size.y);
    };
    const DrawItem item = boxAt(5, glm::vec3(2), {0, 1, 0, 1});
    const FrameDesc f = frame({&item, 1});

    Renderer full({.quality = 2});
    full.render(f);
    const double fullShare = greenShare();
    const glm::vec3 fullCorner = pixel(size - 2);
    window_->swap();

    Renderer scaled({.quality = 2, .highScenePixels = size.x * size.y / 4});
    scaled.render(f);
    EXPECT_TRUE(scaled.lastFrameStats().stretched);
    EXPECT_FALSE(full.lastFrameStats().stretched);
    EXPECT_GT(fullShare, 0.05);
    EXPECT_NEAR(greenShare(), fullShare, fullShare * 0.1);
    expectColorNear(pixel(size - 2), fullCorner);
    GLint value = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], size.x);
    EXPECT_EQ(viewport[3], size.y);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    window_->swap();

    // Over a ground the shadows are flattened casters and nothing samples the map: the
    // stretch would cost more than the smaller scene saves, so the window is drawn whole.
    const DrawItem withGround[] = {item,
                                   {.mesh = ground_.get(),
                                    .model = glm::translate(glm::mat4(1.0f), {0, -3, 0}),
                                    .castsShadow = false,
                                    .ground = true}};
    FrameDesc overGround = frame(withGround);
    overGround.light.direction = {0, -1, -0.3f};
    scaled.render(overGround);
    EXPECT_FALSE(scaled.lastFrameStats().stretched);
    EXPECT_EQ(scaled.lastFrameStats().shadowDrawCalls, 0);
    window_->swap();

    // Lower levels draw the whole window themselves.
    scaled.setQuality(1);
    scaled.render(f);
    EXPECT_FALSE(scaled.lastFrameStats().stretched);
    EXPECT_NEAR(greenShare(), fullShare, fullShare * 0.1);
    window_->swap();
}

TEST_F(RendererGl, LeavesTheDefaultFramebufferReadyForAnOverlay) {
    Renderer renderer({.quality = 2, .antiAliasing = true});
    const DrawItem item = boxAt(5, glm::vec3(2), {1, 1, 1, 0.5f});
    renderer.render(frame({&item, 1}));
    GLint value = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], window_->drawableSize().x);
    EXPECT_EQ(viewport[3], window_->drawableSize().y);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    window_->swap();
}

// The UI is drawn by Dear ImGui's own SDL2 and OpenGL 3 backends, in our context and on
// top of our frame.
TEST_F(RendererGl, ImGuiDrawsOverTheSceneThroughTheWindowsHandles) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->glContext()));
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init(Window::kGlslVersion));
    Renderer renderer({.quality = 2, .antiAliasing = true});
    const DrawItem item = boxAt(5, glm::vec3(2), {1, 0, 0, 1});
    const glm::ivec2 size = window_->drawableSize();
    for (int frameIndex = 0; frameIndex < 2; ++frameIndex) {
        renderer.render(frame({&item, 1}));
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({80, 60});
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 1, 0, 1));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
        ImGui::PopStyleColor();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (frameIndex == 1) {
            expectColorNear(pixel({20, size.y - 20}), {0, 1, 0});  // the panel, top left
            EXPECT_GT(centre().r, 0.8f);                           // the scene beneath
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        window_->swap();
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

TEST_F(RendererGl, QualityOutsideTheLevelsIsClampedWithAWarning) {
    Renderer renderer;
    renderer.setQuality(7);
    EXPECT_EQ(renderer.quality(), 2);
    renderer.setQuality(-1);
    EXPECT_EQ(renderer.quality(), 0);
    EXPECT_TRUE(log::contains("quality 7 is not a level"));
}

TEST_F(RendererGl, ScreenshotIsTheFrameTopRowFirst) {
    Renderer renderer;
    // Sky only, looking a little down: blue zenith side up, green ground side down.
    FrameDesc f = frame({});
    f.sky = {.zenith = {0, 0, 1}, .horizon = {0, 0, 1}, .ground = {0, 1, 0}};
    f.camera.view = glm::lookAt(glm::vec3(0), glm::vec3(0, -0.3f, -1), glm::vec3(0, 1, 0));
    renderer.render(f);
    const auto file = std::filesystem::path(testing::TempDir()) / "curbside-render-shot.png";
    ASSERT_TRUE(window_->saveScreenshot(file));
    int w = 0, h = 0, channels = 0;
    unsigned char* png = stbi_load(file.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, window_->drawableSize().x);
    EXPECT_EQ(h, window_->drawableSize().y);
    const unsigned char* top = png + (w / 2) * 3;
    const unsigned char* bottom = png + ((h - 1) * w + w / 2) * 3;
    EXPECT_GT(top[2], 200);  // blue sky at the top
    EXPECT_LT(top[1], 60);
    EXPECT_GT(bottom[1], 200);  // green ground colour at the bottom
    EXPECT_LT(bottom[2], 60);
    stbi_image_free(png);
    std::filesystem::remove(file);
    window_->swap();
}

TEST_F(RendererGl, ScreenshotIntoAMissingFolderFailsWithAReason) {
    const std::filesystem::path file = "/nonexistent-curbside-dir/shot.png";
    EXPECT_FALSE(window_->saveScreenshot(file));
    EXPECT_TRUE(log::contains("cannot write screenshot /nonexistent-curbside-dir/shot.png"));
}

TEST_F(RendererGl, F11TogglesDesktopFullscreenAndTheEventStillArrives) {
    auto pressF11 = [] {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&key);
    };
    auto pump = [](int milliseconds) {
        bool sawF11 = false;
        SDL_Event event;
        for (int waited = 0; waited < milliseconds; waited += 10) {
            while (window_->pollEvent(event)) {
                sawF11 = sawF11 || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11);
            }
            SDL_Delay(10);
        }
        return sawF11;
    };
    pressF11();
    EXPECT_TRUE(pump(300));
    EXPECT_TRUE(window_->fullscreen());
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_->sdl()), &desktop), 0);
    EXPECT_EQ(window_->drawableSize(), glm::ivec2(desktop.w, desktop.h));  // the whole screen

    pressF11();
    EXPECT_TRUE(pump(300));
    EXPECT_FALSE(window_->fullscreen());
    // Without a window manager (Xvfb) X11 does not hand the old size back by itself, so
    // that is not checked; the other tests get their small window back.
    SDL_SetWindowSize(window_->sdl(), 320, 180);
    pump(300);
    EXPECT_EQ(window_->drawableSize(), glm::ivec2(320, 180));
}

TEST_F(RendererGl, WindowReportsItsDrawableSizeAndContext) {
    EXPECT_EQ(window_->drawableSize(), glm::ivec2(320, 180));
    EXPECT_NE(window_->sdl(), nullptr);
    EXPECT_EQ(window_->glContext(), SDL_GL_GetCurrentContext());
    EXPECT_GE(epoxy_gl_version(), 33);
}

}  // namespace
}  // namespace platform::render
