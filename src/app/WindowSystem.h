// The windowed side of the engine: SDL events into Input, and each frame the 3D
// world, then the UI through Dear ImGui, then the swap, then the wait the frame limiter
// asks for. A frame identical to the one on screen is not drawn again (StillFrames).
// Screenshots are taken from the finished frame, before the swap.
#pragma once

#include "app/FrameLimiter.h"
#include "app/Gamepads.h"
#include "app/StillFrames.h"
#include "app/TextureCache.h"
#include "app/UiLayer.h"
#include "platform/core/System.h"
#include "platform/render/Window.h"
#include "platform/services/AppServices.h"
#include "platform/ui/ImGuiPainter.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace platform::ui {
class UiSystem;
}

namespace app {

class WindowSystem : public platform::System {
public:
    // Draws the 3D world into the current framebuffer at the given drawable size.
    using WorldDrawer = std::function<void(platform::Engine&, glm::ivec2)>;
    // Whether this frame has a 3D world to draw (a camera in the scene).
    using WorldCheck = std::function<bool(platform::Engine&)>;

    // frameLimit: whether frames are paced at all (--no-frame-limit turns it off); the
    // window says whether its swap waits for the display and at what refresh rate.
    // `fonts` may come baked already (on another thread while the window opened); without
    // them they are baked here for the window's scale.
    WindowSystem(platform::render::Window& window, platform::ui::UiSystem& ui, bool frameLimit,
                 std::unique_ptr<platform::ui::FontAtlas> fonts = nullptr);
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    void setWorldDrawer(WorldDrawer drawer, WorldCheck shows) {
        drawWorld_ = std::move(drawer);
        worldShown_ = std::move(shows);
    }
    // The next drawn frame is written to file; done() tells when it was.
    void requestScreenshot(std::filesystem::path file);
    bool screenshotPending() const { return screenshot_.has_value(); }
    bool lastScreenshotOk() const { return lastScreenshotOk_; }

    void onInput(platform::Engine& engine) override;
    void onDraw(platform::Engine& engine) override;

private:
    void handle(platform::Engine& engine, const SDL_Event& e);
    void handleWindowEvent(platform::Engine& engine, const SDL_WindowEvent& e);

    void applySleepTimeout(platform::Engine& engine);
    // The painter's atlas into a single-channel texture, then the CPU copy goes.
    void uploadFonts();
    // Bakes the fonts for another height (on another thread) once the window has kept
    // it for a moment, and takes them when they are ready.
    void followScale();

    platform::render::Window& window_;
    platform::ui::UiSystem& ui_;
    TextureCache textures_;  // before the painter, which resolves through it
    std::optional<platform::services::SleepTimeout> sleepTimeout_;  // as applied
    std::unique_ptr<platform::ui::ImGuiPainter> painter_;
    std::unique_ptr<UiLayer> layer_;
    unsigned fontTexture_ = 0;
    int scaleChangedFrames_ = 0;
    std::future<std::unique_ptr<platform::ui::FontAtlas>> rebaking_;
    WorldDrawer drawWorld_;
    WorldCheck worldShown_;
    std::optional<std::filesystem::path> screenshot_;
    bool lastScreenshotOk_ = false;
    Gamepads pads_;
    bool frameLimit_;
    FrameLimiter limiter_;
    StillFrames still_;
    std::uint64_t drawnUploads_ = 0;  // textures_.uploads() when the last frame was checked
};

}  // namespace app
