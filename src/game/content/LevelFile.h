// The level file format (docs/levels.md): text in, a checked LevelDef out. Knows
// nothing of the engine, so the fuzzer runs it on its own.
#pragma once

#include "game/content/LevelDef.h"

#include <array>
#include <string>
#include <string_view>

namespace game::content {

class LevelFile {
public:
    static constexpr std::size_t kMaxBytes = 1 << 20;
    static constexpr std::size_t kMaxObjects = 1000;
    static constexpr std::size_t kMaxRoutePoints = 200;
    static constexpr float kPositionLimit = 2000.0f;  // units from the origin

    // The body styles a parked car may have, as written in files.
    static constexpr std::array<std::string_view, 9> kCarStyles = {
        "hatchback",    "sedan", "suv",    "pickup",     "van",
        "sports_coupe", "taxi",  "police", "small_truck"};

    // Throws ContentError naming fileName, the object and the field.
    static LevelDef parse(std::string_view text, const std::string& fileName);
};

}  // namespace game::content
