/*
 * Keeps the table of fixed preference keys with their kinds, and builds and recognises the keys
 * that carry a level and a vehicle number. kindOf searches the table first and then tries the two
 * best-parking patterns, whose 540 possible keys (2 × 30 × 9) have no rows of their own. Building
 * a key from numbers out of range gives an empty text, and recognition relies on that, because it
 * builds the key again and compares.
 */
#include "game/state/Keys.h"

#include <array>
#include <charconv>

namespace game::keys {
namespace {

using platform::store::KeyDef;

// Index i holds the name numbered i + 1, so vehicle 0 is "Vehicle1". The views point at string
// literals and stay valid for the whole run, which lets vehicleOwned hand them out without
// copying.
constexpr std::array<std::string_view, kVehicleCount> kOwned = {"Vehicle1", "Vehicle2", "Vehicle3",
                                                                "Vehicle4", "Vehicle5", "Vehicle6",
                                                                "Vehicle7", "Vehicle8", "Vehicle9"};

// A new fixed key needs a row here as well as its constant; without one, kindOf reports it as
// unknown.
constexpr KeyDef kTable[] = {
    {TotalEarning, Kind::Int, "the player's coin balance"},
    {UnlockedLevel, Kind::Int, "highest level that may be played, 1 to 30"},
    {CompleteImage, Kind::Int, "1 once level 30 has been completed"},
    {kOwned[0], Kind::Int, "vehicle 0 owned (always 1 once the garage opened)"},
    {kOwned[1], Kind::Int, "vehicle 1 owned"},
    {kOwned[2], Kind::Int, "vehicle 2 owned"},
    {kOwned[3], Kind::Int, "vehicle 3 owned"},
    {kOwned[4], Kind::Int, "vehicle 4 owned"},
    {kOwned[5], Kind::Int, "vehicle 5 owned"},
    {kOwned[6], Kind::Int, "vehicle 6 owned"},
    {kOwned[7], Kind::Int, "vehicle 7 owned"},
    {kOwned[8], Kind::Int, "vehicle 8 owned"},
    {Vehicle, Kind::Int, "index of the chosen vehicle, 0 to 8"},
    {Level, Kind::Int, "number of the chosen level, 1-based"},
    {GameOver, Kind::Text, "outcome of the last level: LevelComplete or Crash"},
    {Earning, Kind::Int, "coins earned by the last level"},
    {Collisions, Kind::Int, "barrier collisions of the last level"},
    {CrashCause, Kind::Text, "what ended the last crashed level: Collisions or Hurdle"},
    {ParkOffset, Kind::Float, "last completed level: car centre to bay centre, cm"},
    {ParkAngle, Kind::Float, "last completed level: car to bay axis, degrees"},
    {Expert, Kind::Int, "expertise 0, 1 or 2: collision allowance 3, 2, 1"},
    {Controls, Kind::Int, "control mode: 0 arrows, 1 steering wheel, 2 tilt"},
    {Graphics, Kind::Int, "graphics quality level 0, 1 or 2"},
    {MusicChange, Kind::Float, "music volume 0 to 1"},
    {ClickChange, Kind::Float, "click volume 0 to 1"},
    {DistanceChange, Kind::Float, "view distance: the level camera's far clip distance"},
    {DashBoardChange, Kind::Float, "scale of the on-screen driving controls"},
    {TiltSensChange, Kind::Float, "tilt steering sensitivity"},
    {ArrowSensChange, Kind::Float, "arrow-button steering sensitivity"},
    {ControlGravity, Kind::Float, "on-screen button gravity"},
    {BayArrowOff, Kind::Int, "1: no arrow floating ahead of the car towards the bay"},
    {OverviewOff, Kind::Int, "1: holding Tab does not show the level from above"},
    {ParkSensorsOff, Kind::Int, "1: no parking sensors (beep and distance bars)"},
    {GuideLinesOff, Kind::Int, "1: no guide lines behind the car in reverse"},
    {FirstTime, Kind::Int, "the privacy policy has been accepted"},
    {Sound, Kind::Int, "the main-menu settings screen has been opened"},
    {FirstRunSet, Kind::Int, "the main-menu settings screen initialised its settings"},
    {FirstSave, Kind::Int, "the gameplay settings have been captured once"},
    {Hand, Kind::Int, "the level-selection hand hint was dismissed"},
    {OnGear, Kind::Int, "the gear-shifter hand hint was dismissed"},
    {Hint, Kind::Int, "the level-3 hint was dismissed"},
    {HurdleHint, Kind::Int, "the hurdle explanation was acknowledged"},
    {FreeCash, Kind::Int, "1 while a free-cash reward is pending"},
    {IsFreeCash, Kind::Text, "Yes while the rewarded request is a free-cash one, else No"},
};

}  // namespace

std::string_view vehicleOwned(int index) {
    // The range check has to come before the cast, since a negative index would turn into a huge
    // unsigned one.
    if (index < 0 || index >= kVehicleCount) return {};
    return kOwned[static_cast<std::size_t>(index)];
}

namespace {
constexpr std::string_view kBestOffset = "BestOffset";
constexpr std::string_view kBestAngle = "BestAngle";

std::string bestKey(std::string_view prefix, int level, int vehicle) {
    // Level counts from 1 and vehicle from 0, so the bounds differ: level 30 with vehicle 8 is the
    // last valid pair, while level 0 or vehicle 9 gives an empty text.
    if (level < 1 || level > kLevelCount || vehicle < 0 || vehicle >= kVehicleCount) return {};
    return std::string(prefix) + std::to_string(level) + "_" + std::to_string(vehicle);
}

// Whether key is prefix followed by a valid "<level>_<vehicle>" in plain decimal.
bool isBestKey(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return false;
    const std::string_view rest = key.substr(prefix.size());
    const auto sep = rest.find('_');
    if (sep == std::string_view::npos) return false;
    int level = 0, vehicle = 0;
    const auto parse = [](std::string_view digits, int& out) {
        // from_chars stops at the first character that does not fit, so the end is compared too:
        // "3x" parses as 3 but is refused. An empty part or a number too large for int comes back
        // as an error code.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    if (!parse(rest.substr(0, sep), level) || !parse(rest.substr(sep + 1), vehicle)) return false;
    // "BestOffset03_2" parses as 3 and 2 but is rebuilt as "BestOffset3_2" and so does not match.
    // A pair out of range is rebuilt as an empty text, which cannot equal a key that starts with
    // the prefix.
    return key == bestKey(prefix, level, vehicle);  // no sign, no leading zeros
}
}  // namespace

std::string bestOffset(int level, int vehicle) {
    return bestKey(kBestOffset, level, vehicle);
}

std::string bestAngle(int level, int vehicle) {
    return bestKey(kBestAngle, level, vehicle);
}

std::span<const KeyDef> table() {
    return kTable;
}

std::optional<Kind> kindOf(std::string_view key) {
    // A linear search with exact, case-sensitive comparison: "Vehicle" and "Vehicle1" are
    // different keys.
    for (const KeyDef& k : kTable)
        if (k.name == key) return k.kind;
    if (isBestKey(key, kBestOffset) || isBestKey(key, kBestAngle)) return Kind::Float;
    return std::nullopt;
}

}  // namespace game::keys
