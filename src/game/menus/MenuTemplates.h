// What the screens around the level show of the content: the vehicles' figures
// and 3D pictures, the level names, the scenery behind the menus. Made once from
// the content and provided to the engine as a service; a world without it (most
// tests) gets screens without 3D and with plain names.
#pragma once

#include "platform/core/Scene.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

// One garage vehicle as its figures panel and price tag tell it.
struct VehicleCard {
    std::string name{};
    std::string style{};    // the body style, as the vehicle file writes it
    int price = 0;          // coins
    float topSpeed = 0.0f;  // km/h
    float power = 0.0f;     // kW
    float mass = 0.0f;      // kg
    glm::vec3 size{0.0f};   // length, width, height in metres
};

struct MenuTemplates {
    std::vector<VehicleCard> vehicles;    // garage order
    std::vector<std::string> levelNames;  // element 0: level 1
    // The garage: vehicle k on its turning turntable under its spot light, at the
    // origin; the showroom round them (floor and walls; the screen adds its camera
    // and light).
    std::vector<platform::Prefab> showcases;
    platform::Prefab showroom;
    // The car park behind the menus, with vehicle k (0..8) parked at the origin
    // facing +z.
    std::function<std::shared_ptr<platform::GameObject>(platform::Scene&, int vehicle)> carPark;
};

}  // namespace game
