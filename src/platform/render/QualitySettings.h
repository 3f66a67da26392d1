// The quality level of an engine's run: 0 low, 1 medium, 2 high (the default). The
// game's graphics setting writes it; the renderer reads it every frame. A level
// outside 0..2 selects the nearest one, with an error line.
#pragma once

#include <array>
#include <string_view>

namespace platform {
class Engine;
}

namespace platform::render {

class QualitySettings {
public:
    static constexpr std::array<std::string_view, 3> kNames = {"Low", "Medium", "High"};
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 2;

    // The engine's record (it goes with the engine).
    static QualitySettings& of(Engine& engine);

    int level() const { return level_; }
    void setLevel(int level);

private:
    int level_ = kHighest;
};

}  // namespace platform::render
