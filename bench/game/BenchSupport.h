// What the level benchmarks share: the game's content, read once, and a window for
// the ones that draw (a benchmark without a display is skipped, saying why).
#pragma once

#include "game/content/Content.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <memory>

namespace bench {

inline const game::content::Content& content() {
    static const game::content::Content c =
        game::content::Content::load(game::content::Content::defaultFolder());
    return c;
}

// Null, with the benchmark skipped, when there is no display to draw on.
inline std::unique_ptr<platform::render::Window> benchWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    try {
        return std::make_unique<platform::render::Window>(
            platform::render::WindowDef{.vsync = false});
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

}  // namespace bench
