// Every preference key of the game, declared once: its literal, its kind and
// what it means. All progress and settings live under these keys; every reader
// passes the zero default (0, 0.0 or the empty text).
#pragma once

#include "platform/store/KeyDef.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace game::keys {

using platform::store::Kind;

// Progress and economy.
inline constexpr std::string_view TotalEarning = "TotalEarning";
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";
inline constexpr std::string_view CompleteImage = "CompleteImage";
// "Vehicle1" … "Vehicle9": ownership of the garage's vehicles (see vehicleOwned).

// The choice for the next play and the hand-off of its outcome.
inline constexpr std::string_view Vehicle = "Vehicle";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view GameOver = "GameOver";
inline constexpr std::string_view Earning = "Earning";
// The barrier collisions of the last level, written with its outcome.
inline constexpr std::string_view Collisions = "Collisions";
// What ended the last crashed level: CrashCollisions (the allowance was used up)
// or CrashHurdle (a moving hurdle); written by the level where it fails.
inline constexpr std::string_view CrashCause = "CrashCause";
inline constexpr std::string_view CrashCollisions = "Collisions";
inline constexpr std::string_view CrashHurdle = "Hurdle";
// How well the last completed level was parked, measured when it completed: the
// distance of the car's centre from the bay's centre (cm) and the angle between
// the car and the bay's axis (degrees, 0 to 90).
inline constexpr std::string_view ParkOffset = "ParkOffset";
inline constexpr std::string_view ParkAngle = "ParkAngle";
// "BestOffset<level>_<vehicle>" and "BestAngle<level>_<vehicle>" (level 1..30,
// vehicle 0..8): the best of those figures so far (see bestOffset, bestAngle).

// Settings.
inline constexpr std::string_view Expert = "Expert";
inline constexpr std::string_view Controls = "Controls";
inline constexpr std::string_view Graphics = "Graphics";
inline constexpr std::string_view MusicChange = "MusicChange";
inline constexpr std::string_view ClickChange = "ClickChange";
inline constexpr std::string_view DistanceChange = "DistanceChange";
inline constexpr std::string_view DashBoardChange = "DashBoardChange";
inline constexpr std::string_view TiltSensChange = "TiltSensChange";
inline constexpr std::string_view ArrowSensChange = "ArrowSensChange";
inline constexpr std::string_view ControlGravity = "ControlGravity";

// Driving aids, each on unless switched off: 1 = off, 0 (never written) = on.
inline constexpr std::string_view BayArrowOff = "BayArrowOff";
inline constexpr std::string_view OverviewOff = "OverviewOff";
inline constexpr std::string_view ParkSensorsOff = "ParkSensorsOff";
inline constexpr std::string_view GuideLinesOff = "GuideLinesOff";

// First-run markers and one-time hints (1 = done).
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view FirstRunSet = "FirstRunSet";
inline constexpr std::string_view FirstSave = "FirstSave";
inline constexpr std::string_view Hand = "Hand";
inline constexpr std::string_view OnGear = "OnGear";
inline constexpr std::string_view Hint = "hint";
inline constexpr std::string_view HurdleHint = "hurdleHint";

// Rewarded-video hand-off.
inline constexpr std::string_view FreeCash = "FreeCash";
inline constexpr std::string_view IsFreeCash = "IsFreeCash";

inline constexpr int kVehicleCount = 9;
inline constexpr int kLevelCount = 30;

// "Vehicle1" for index 0 … "Vehicle9" for index 8; empty outside 0..8.
std::string_view vehicleOwned(int index);

// The best-parking keys of a level (1..30) and vehicle (0..8); empty outside.
std::string bestOffset(int level, int vehicle);
std::string bestAngle(int level, int vehicle);

// The whole table, in the order above (the nine ownership keys after
// CompleteImage).
std::span<const platform::store::KeyDef> table();
std::optional<Kind> kindOf(std::string_view key);

}  // namespace game::keys
