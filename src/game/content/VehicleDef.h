// One garage vehicle as data/vehicles.json describes it. Real sizes in metres; the
// torque and top speed are the vehicle controller's (N·m at the driven wheels, km/h).
#pragma once

#include <glm/vec4.hpp>

#include <string>

namespace game::content {

struct VehicleDef {
    std::string name;
    std::string style;  // one of LevelFile::kCarStyles
    glm::vec4 paint{1.0f};
    float length = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float mass = 0.0f;  // kg
    float torque = 0.0f;
    float topSpeed = 0.0f;
    int price = 0;  // coins; the first vehicle's is never charged
};

}  // namespace game::content
