/*
 * Opens an SDL window with its GL context and wraps what a game loop needs from them: events,
 * buffer swaps, fullscreen, sizes and screenshots. The constructor works in a fixed order, from
 * attributes to window, context, making it current, version check and swap interval, since each
 * step relies on the ones before. Failures there throw, except for the swap interval, which is
 * only logged. Later failures are logged or returned, and fullscreen state is read back from SDL
 * instead of being stored.
 */
#include "platform/render/Window.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform::render {

Window::Video::Video() {
    // SDL counts the starts of a subsystem, so the matching quit in the destructor gives back only
    // this one. When this throws, the destructor does not run and the count stays balanced.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(
            fmt::format("cannot start SDL video (is there a display?): {}", SDL_GetError()));
    }
}

Window::Video::~Video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window::Window(const WindowDef& def) : fullscreenKey_(def.fullscreenKey) {
    // SDL keeps GL attributes globally, so values left by an earlier window are cleared first.
    // They have to be set before SDL_CreateWindow, which uses them to choose the pixel format.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The high quality level marks the ground's shadows in the stencil; packed with the
    // 24-bit depth it costs no memory the depth did not.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= def.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    window_.reset(SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, def.width, def.height, flags));
    if (!window_) {
        throw std::runtime_error(
            fmt::format("cannot open a {}x{} window: {}", def.width, def.height, SDL_GetError()));
    }
    // A throw from here on still releases what exists: the members are already constructed and are
    // destroyed in reverse order.
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_) {
        throw std::runtime_error(
            fmt::format("cannot create an OpenGL 3.3 core context: {}", SDL_GetError()));
    }
    if (SDL_GL_MakeCurrent(window_.get(), context_.get()) != 0) {
        throw std::runtime_error(
            fmt::format("cannot make the OpenGL context current: {}", SDL_GetError()));
    }
    // epoxy packs the version as major * 10 + minor, so 3.3 is 33 and a driver with 2.1 gives 21,
    // printed as "2.1". It asks the current context, hence its place after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        throw std::runtime_error(fmt::format("OpenGL 3.3 is needed, the driver offers {}.{}",
                                             epoxy_gl_version() / 10, epoxy_gl_version() % 10));
    }
    // Under Xvfb and some drivers the swap interval cannot be set; the swap then does not
    // wait for the display, and whoever runs the loop paces the frames.
    if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0) {
        log::info("render: swap interval {} not available, frames not throttled by the display",
                  def.vsync ? 1 : 0);
    } else {
        // Reached only when SDL accepted the interval; after a refusal vsync_ stays false,
        // whatever the definition asked for.
        vsync_ = def.vsync;
    }
    log::info("render: {} / {} ({} video)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), videoDriver());
}

Window::~Window() = default;

std::string_view Window::videoDriver() {
    // SDL returns null while no video driver is running, and a string_view must not be built from
    // null.
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

bool Window::pollEvent(SDL_Event& event) {
    if (SDL_PollEvent(&event) == 0) return false;
    // Holding the key down sends repeated SDL_KEYDOWN events; without the repeat test the window
    // would flip back and forth.
    if (fullscreenKey_ && event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        event.key.keysym.sym == SDLK_F11) {
        toggleFullscreen();
    }
    return true;
}

void Window::swap() {
    SDL_GL_SwapWindow(window_.get());
}

void Window::allowScreenSaver(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool Window::screenSaverAllowed() {
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void Window::show() {
    SDL_ShowWindow(window_.get());
}

bool Window::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP is made of several bits, one of them shared with exclusive
    // fullscreen, so the whole mask is compared and not just tested for non-zero.
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::toggleFullscreen() {
    // Mode 0 means windowed. If the switch fails the window keeps its state, and the next call
    // decides from SDL's flags again.
    const Uint32 mode = fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_.get(), mode) != 0) {
        log::warn("render: cannot {} fullscreen: {}", mode != 0 ? "enter" : "leave",
                  SDL_GetError());
    }
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    // SDL gives a negative index on failure; the short circuit keeps it from being used as a
    // display.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(window_.get(), width, height);
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window_.get(), &size.x, &size.y);
    return size;
}

bool Window::saveScreenshot(const std::filesystem::path& file) const {
    const glm::ivec2 size = drawableSize();
    if (size.x <= 0 || size.y <= 0) {
        log::error("render: cannot write screenshot {}: the window has no drawable area",
                   file.string());
        return false;
    }
    const std::filesystem::path parent = file.parent_path();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be examined counts as
    // missing. An empty parent means a bare file name, which goes to the current directory.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        log::error("render: cannot write screenshot {}: folder {} does not exist", file.string(),
                   parent.string());
        return false;
    }
    const auto width = static_cast<std::size_t>(size.x);
    const auto height = static_cast<std::size_t>(size.y);
    const std::size_t row = width * 3;
    std::vector<unsigned char> pixels(row * height);
    // Each call returns and clears one recorded error, so it takes a loop to empty them before the
    // read.
    while (glGetError() != GL_NO_ERROR) {
        // Older errors are not this read's.
    }
    // Reads from the window's own framebuffer even if another was bound. This binding, the read
    // buffer and the pack alignment are not restored afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL pads rows to 4 bytes by default. A 1366 pixel row takes 4098 bytes and would be padded to
    // 4100, which no longer fits the tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
        log::error("render: cannot write screenshot {}: reading the frame failed (GL 0x{:x})",
                   file.string(), err);
        return false;
    }
    // GL rows run bottom to top, PNG rows top to bottom.
    std::vector<unsigned char> line(row);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and then 1 and 3
    // change places, while row 2 stays.
    for (std::size_t y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + y * row;
        unsigned char* b = pixels.data() + (height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    if (stbi_write_png(file.c_str(), size.x, size.y, 3, pixels.data(), static_cast<int>(row)) ==
        0) {
        log::error("render: cannot write screenshot {}: the file could not be written",
                   file.string());
        return false;
    }
    return true;
}

}  // namespace platform::render
