// data/vehicles.json: the nine garage vehicles in garage order.
#pragma once

#include "game/content/VehicleDef.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::content {

class VehicleFile {
public:
    static constexpr std::size_t kCount = 9;

    // Exactly nine vehicles; the first is the cheapest hatchback. Throws ContentError.
    static std::vector<VehicleDef> parse(std::string_view text, const std::string& fileName);
};

}  // namespace game::content
