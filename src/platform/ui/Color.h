// Colours of the UI, straight RGBA in 0..1, and the game's palette.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>

namespace platform::ui {

using Color = glm::vec4;

constexpr Color rgb(std::uint32_t hex, float alpha = 1.0f) {
    return Color(static_cast<float>((hex >> 16) & 0xff) / 255.0f,
                 static_cast<float>((hex >> 8) & 0xff) / 255.0f,
                 static_cast<float>(hex & 0xff) / 255.0f, alpha);
}

constexpr Color withAlpha(Color c, float alpha) {
    return Color(c.r, c.g, c.b, c.a * alpha);
}

// A bright, friendly palette: saturated accents on deep navy panels.
namespace palette {
inline constexpr Color white = rgb(0xffffff);
inline constexpr Color black = rgb(0x000000);
inline constexpr Color transparent = rgb(0x000000, 0.0f);
inline constexpr Color ink = rgb(0x1b2440);          // panel background
inline constexpr Color inkLight = rgb(0x2c3a63);     // raised panel parts
inline constexpr Color shade = rgb(0x0b1020, 0.6f);  // dims what is behind a dialog
inline constexpr Color orange = rgb(0xff8c1a);
inline constexpr Color yellow = rgb(0xffd23f);
inline constexpr Color green = rgb(0x2ecc71);
inline constexpr Color blue = rgb(0x3a8dff);
inline constexpr Color red = rgb(0xff4d5a);
inline constexpr Color purple = rgb(0x9b5de5);
inline constexpr Color teal = rgb(0x1fc8b4);
inline constexpr Color grey = rgb(0x8a93a8);
inline constexpr Color coin = rgb(0xffc93c);
}  // namespace palette

}  // namespace platform::ui
