// Where a banner sits on the screen.
#pragma once

#include <cstdint>

namespace platform::ads {

// Top and Bottom are horizontally centred; Center is the middle of the screen.
enum class AdPosition : std::uint8_t {
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center
};

}  // namespace platform::ads
