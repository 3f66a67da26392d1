// The scene names. Screens ask for a scene by these literals only.
#pragma once

#include <string_view>

namespace game::scenes {

inline constexpr std::string_view Splash = "Splash";  // the first scene; no code loads it
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view CarSelection = "CarSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view GameOver = "GameOver";
// Reached only by scripts: the navigation components, one button each.
inline constexpr std::string_view NavigationSandbox = "NavigationSandbox";

}  // namespace game::scenes
