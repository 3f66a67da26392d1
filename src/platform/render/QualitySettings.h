// The engine's quality level for the whole run: 0 low, 1 medium, 2 high. The game's
// graphics setting writes it; the renderer draws with it clamped into 0..2 while
// the stored value is kept as it was set.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::render {

class QualitySettings {
public:
    static constexpr std::array<std::string_view, 3> kNames = {"Low", "Medium", "High"};

    static int level() { return level_; }
    static void setLevel(int level) { level_ = level; }
    static int drawLevel() { return std::clamp(level_, 0, 2); }

private:
    static inline int level_ = 2;
};

}  // namespace platform::render
