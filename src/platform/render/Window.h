// The game window: an SDL2 window with an OpenGL 3.3 core context (functions through
// libepoxy), made current on the constructing thread.
//
// Dear ImGui's backends attach with ImGui_ImplSDL2_InitForOpenGL(window.sdl(),
// window.glContext()) and ImGui_ImplOpenGL3_Init(Window::kGlslVersion); feed every event
// from pollEvent() to ImGui_ImplSDL2_ProcessEvent, draw the UI after Renderer::render()
// and before swap().
//
// Performance note for Mesa's software rasteriser (llvmpipe): it allocates and frees
// multi-megabyte scene buffers every frame. If glibc hands that memory back to the kernel
// (heap trimming, or serving the blocks with fresh mmaps), every frame pays the page
// faults again. The launcher therefore starts the game with
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432
// (trim only past 256 MiB of free heap; blocks up to 32 MiB, the most glibc accepts, come
// from the heap). Set both or neither: a fixed mmap threshold alone switches off glibc's
// own adaptation and measured 28-43 page faults per frame. The tunables are read at process
// start only, so they cannot be set from here. Figures: docs/render-preview/README.md.
#pragma once

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::render {

struct WindowDef {
    std::string title = "Curbside";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;    // desktop fullscreen from the start
    bool fullscreenKey = true;  // F11 in pollEvent() toggles fullscreen
    bool visible = true;
};

class Window {
public:
    static constexpr const char* kGlslVersion = "#version 330 core";

    // Throws std::runtime_error with a readable reason when SDL video cannot start, the
    // window cannot be opened or there is no OpenGL 3.3 core context. With no display at
    // all SDL may fall back to drawing into memory: that works, but shows nothing (see
    // videoDriver()).
    explicit Window(const WindowDef& def = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // SDL_PollEvent; F11 going down also toggles fullscreen (when enabled), and the event
    // is still returned to the caller.
    bool pollEvent(SDL_Event& event);
    void swap();

    void toggleFullscreen();
    bool fullscreen() const;
    // A new size in window coordinates (leaves fullscreen alone).
    void resize(int width, int height);

    // Whether the desktop's screen saver may blank the screen (SDL holds it off by
    // default while a window is open; the game allows it unless a screen asks not to).
    void allowScreenSaver(bool allowed);
    static bool screenSaverAllowed();

    // True when the swap waits for the display (the swap interval could be set to 1).
    bool vsync() const { return vsync_; }
    // The refresh rate of the window's display in Hz; 0 when the display does not say.
    int refreshRate() const;

    // Shows a window made with `visible = false`.
    void show();

    // In pixels, which can differ from the window size on scaled displays.
    glm::ivec2 drawableSize() const;

    // Reads the back buffer (call after drawing, before swap) and writes it as a PNG.
    // On failure logs an error line naming the file and the reason, and returns false.
    bool saveScreenshot(const std::filesystem::path& file) const;

    // SDL's video driver: "x11" or "wayland" on a desktop; "offscreen" when there is no
    // display and SDL drew into memory instead (frames work, nothing is shown).
    static std::string_view videoDriver();

    SDL_Window* sdl() const { return window_.get(); }
    void* glContext() const { return context_.get(); }

private:
    struct Video {
        Video();
        ~Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
    };
    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct ContextDeleter {
        void operator()(void* c) const { SDL_GL_DeleteContext(c); }
    };

    // Declared in teardown order: the context goes before the window, the window before
    // the video subsystem.
    Video video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
    bool fullscreenKey_ = true;
    bool vsync_ = false;
};

}  // namespace platform::render
