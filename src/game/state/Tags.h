// Texts that several folders must spell alike: the tags the content builders put on
// objects and the contact rules look for, and the outcomes a level stores under
// "GameOver" for the result screen.
#pragma once

#include <string_view>

namespace game::tags {

inline constexpr std::string_view Player = "Player";             // the vehicle's root
inline constexpr std::string_view Barrier = "Barrier";           // everything solid
inline constexpr std::string_view Hurdle = "Hurdle";             // a hurdle's moving part
inline constexpr std::string_view FinishPoint = "Finish_Point";  // the parking spot's trigger
inline constexpr std::string_view Rotate = "Rotate";             // a turntable

}  // namespace game::tags

namespace game::outcomes {

inline constexpr std::string_view LevelComplete = "LevelComplete";
inline constexpr std::string_view Crash = "Crash";

}  // namespace game::outcomes
