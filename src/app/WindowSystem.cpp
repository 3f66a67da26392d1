#include "app/WindowSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/ui/UiSystem.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdint>

namespace app {

using platform::Key;

namespace {

std::optional<Key> keyOf(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;  // a device's back button
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_C:
            return Key::C;
        case SDL_SCANCODE_P:
            return Key::P;
        case SDL_SCANCODE_R:
            return Key::R;
        case SDL_SCANCODE_M:
            return Key::M;
        case SDL_SCANCODE_Q:
            return Key::Q;
        case SDL_SCANCODE_E:
            return Key::E;
        case SDL_SCANCODE_1:
            return Key::Num1;
        case SDL_SCANCODE_2:
            return Key::Num2;
        case SDL_SCANCODE_3:
            return Key::Num3;
        case SDL_SCANCODE_F1:
            return Key::F1;
        case SDL_SCANCODE_F2:
            return Key::F2;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_F12:
            return Key::F12;
        default:
            return std::nullopt;
    }
}

constexpr int kFingerPointerBase = 1000;
// Frames a new window height must last before the fonts are baked for it.
constexpr int kRebakeFrames = 20;

// The UI's scale: the layout's 720 reference lines over the window's height.
float uiScale(const platform::render::Window& window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window.sdl(), &w, &h);
    return h > 0 ? static_cast<float>(h) / platform::ui::kReferenceHeight : 1.0f;
}

// After these the picture on screen may be gone: the next frame is drawn, changed or not.
bool spoilsPicture(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowSystem::WindowSystem(platform::render::Window& window, platform::ui::UiSystem& ui,
                           bool frameLimit, std::unique_ptr<platform::ui::FontAtlas> fonts)
    : window_(window),
      ui_(ui),
      frameLimit_(frameLimit),
      limiter_(FrameLimit{
          .enabled = frameLimit, .vsync = window.vsync(), .refreshHz = window.refreshRate()}) {
    // Touches arrive as fingers; no synthetic mouse on top of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        platform::log::warn("Window: no gamepad support ({})", SDL_GetError());
    IMGUI_CHECKVERSION();
    // The context starts on a stand-in atlas, which the backend's device objects use for
    // the little font texture it insists on (dropped at once); the painter's atlas,
    // not owned by the context, then takes its place.
    ImFontAtlas standIn;
    ImGui::CreateContext(&standIn);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window_.sdl(), window_.glContext());
    ImGui_ImplOpenGL3_Init(platform::render::Window::kGlslVersion);
    // The backend's own objects now, so that it never builds a font texture itself (as
    // four channels, on the first frame): ours is made from the painter's atlas.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    if (!fonts)
        fonts = std::make_unique<platform::ui::FontAtlas>(platform::ui::FontAtlas::kFontDir,
                                                          uiScale(window_));
    painter_ = std::make_unique<platform::ui::ImGuiPainter>(std::move(fonts));
    uploadFonts();
    painter_->setTextureResolver(
        [this](const auto& texture) { return textures_.resolve(texture); });
}

WindowSystem::~WindowSystem() {
    if (rebaking_.valid()) rebaking_.wait();
    if (fontTexture_ != 0) glDeleteTextures(1, &fontTexture_);
    layer_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    painter_.reset();  // its atlas, after the context that used it
}

void WindowSystem::uploadFonts() {
    platform::ui::FontAtlas& fonts = painter_->fonts();
    const auto atlas = fonts.pixels();
    if (fontTexture_ == 0) glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sampled as white with the coverage as alpha, which is what the backend's shader
    // multiplies the vertex colour by.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    fonts.imgui().SetTexID(
        reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    platform::log::info("Window: fonts baked at scale {:.2f} into a {}x{} atlas", fonts.scale(),
                        atlas.width, atlas.height);
    fonts.releasePixels();
}

void WindowSystem::followScale() {
    if (rebaking_.valid()) {
        if (rebaking_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        try {
            painter_->useFonts(rebaking_.get());
            uploadFonts();
        } catch (const std::exception& e) {
            platform::log::error("Window: cannot bake the fonts for the new size: {}", e.what());
        }
        return;
    }
    const float scale = uiScale(window_);
    const float baked = painter_->fonts().scale();
    if (std::fabs(scale - baked) < 0.1f * baked) {
        scaleChangedFrames_ = 0;
        return;
    }
    // A window being dragged to another size passes through many heights: wait until
    // it has kept one for a moment.
    if (++scaleChangedFrames_ < kRebakeFrames) return;
    scaleChangedFrames_ = 0;
    rebaking_ = std::async(std::launch::async, [dir = painter_->fonts().fontDir(), scale] {
        return std::make_unique<platform::ui::FontAtlas>(dir, scale);
    });
}

void WindowSystem::requestScreenshot(std::filesystem::path file) {
    screenshot_ = std::move(file);
}

void WindowSystem::onInput(platform::Engine& engine) {
    SDL_Event e;
    while (window_.pollEvent(e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        handle(engine, e);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.sdl(), &w, &h);
    engine.input().setWindowSize({static_cast<float>(w), static_cast<float>(h)});
    applySleepTimeout(engine);
}

void WindowSystem::applySleepTimeout(platform::Engine& engine) {
    using platform::services::SleepTimeout;
    auto* app = engine.services().find<platform::services::AppServices>();
    const SleepTimeout wanted = app ? app->sleepTimeout() : SleepTimeout::SystemSetting;
    if (sleepTimeout_ == wanted) return;
    sleepTimeout_ = wanted;
    window_.allowScreenSaver(wanted == SleepTimeout::SystemSetting);
    platform::log::info("Window: the screen saver is {}",
                        wanted == SleepTimeout::NeverSleep ? "held off" : "allowed");
}

void WindowSystem::handle(platform::Engine& engine, const SDL_Event& e) {
    auto& in = engine.input();
    if (pads_.handle(e, in)) return;
    switch (e.type) {
        case SDL_QUIT:
            engine.quit(0);
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(engine, e.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (auto k = keyOf(e.key.keysym.scancode)) in.setKey(*k, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            in.setPointer(0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                in.setPointer(0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                              e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            in.addScroll(static_cast<float>(e.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 size = in.windowSize();
            const glm::vec2 at(e.tfinger.x * size.x, e.tfinger.y * size.y);
            const int id = kFingerPointerBase + static_cast<int>(e.tfinger.fingerId % 100000);
            if (e.type == SDL_FINGERUP)
                in.removePointer(id);
            else
                in.setPointer(id, at, true);
            break;
        }
        default:
            break;
    }
}

void WindowSystem::handleWindowEvent(platform::Engine& engine, const SDL_WindowEvent& e) {
    const bool wasBackground = limiter_.background();
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            limiter_.setFocused(false);
            engine.applicationPause(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            limiter_.setFocused(true);
            engine.applicationPause(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            limiter_.setMinimised(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            limiter_.setMinimised(false);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            limiter_.setRefreshHz(window_.refreshRate());
            break;
        default:
            break;
    }
    if (spoilsPicture(e.event)) still_.invalidate();
    if (limiter_.background() != wasBackground) {
        if (limiter_.background())
            platform::log::info("Window: in the background, {} frames a second",
                                FrameLimiter::kBackgroundFps);
        else
            platform::log::info("Window: in front again, full frame rate");
    }
}

void WindowSystem::onDraw(platform::Engine& engine) {
    followScale();
    // The UI's draw data first (no drawing yet), to tell whether anything changed.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    textures_.sweep();
    painter_->beginFrame();
    ui_.paint(*painter_);
    ImGui::Render();

    const glm::ivec2 size = window_.drawableSize();
    const bool world = drawWorld_ && (!worldShown_ || worldShown_(engine));
    // Measuring (no frame limit) and screenshots want every frame really drawn; so does a
    // texture whose pixels changed under its old name.
    if (screenshot_ || !frameLimit_ || textures_.uploads() != drawnUploads_) still_.invalidate();
    drawnUploads_ = textures_.uploads();
    if (!still_.mustDraw(*ImGui::GetDrawData(), size, world)) {
        limiter_.endFrame(false);
        return;
    }

    glViewport(0, 0, size.x, size.y);
    glClearColor(0.08f, 0.1f, 0.18f, 1.0f);
    // The stencil too: it shares its words with the depth, and a clear of one without the
    // other must keep the other's bits.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Called without a world too: a scene change lets go of the last scene's meshes there.
    if (drawWorld_) drawWorld_(engine, size);
    // Over a world the UI may stand still while the world moves: the layer keeps it.
    // Without one a still frame is not drawn at all. The first frame goes straight on
    // screen, and the layer's shaders are made once it is shown.
    if (layer_ && world)
        layer_->draw(ImGui::GetDrawData());
    else
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    if (screenshot_) {
        lastScreenshotOk_ = window_.saveScreenshot(*screenshot_);
        if (lastScreenshotOk_) platform::log::info("Screenshot: {}", screenshot_->string());
        screenshot_.reset();
    }
    window_.swap();
    if (!layer_) layer_ = std::make_unique<UiLayer>();
    limiter_.endFrame(true);
}

}  // namespace app
