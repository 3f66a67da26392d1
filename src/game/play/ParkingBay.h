// The painted parking bay of a level and how a car stands in it. The bay is the box
// of its "Finish_Point" zone seen from above, up to the middle of its painted lines;
// a car's footprint is its body's box seen from above. A car is in the bay when its
// whole footprint lies within the bay.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <optional>

namespace platform {
class GameObject;
namespace vehicle {
class VehicleController;
}
}  // namespace platform

namespace game {

// A rectangle on the ground (world x, z): its middle, the unit direction of its
// length and its half width and half length.
struct GroundRect {
    glm::vec2 center{0.0f};
    glm::vec2 axis{0.0f, 1.0f};
    glm::vec2 half{0.0f};  // across, along

    std::array<glm::vec2, 4> corners() const;
};

class ParkingBay {
public:
    // The bay of a zone with a box collider; nullopt for anything else.
    static std::optional<ParkingBay> of(const platform::GameObject& zone);
    // The footprint of a vehicle's body (once its car is built): the chassis box seen
    // from above. nullopt before.
    static std::optional<GroundRect> footprintOf(const platform::vehicle::VehicleController& car);

    explicit ParkingBay(GroundRect rect) : rect_(rect) {}
    const GroundRect& rect() const { return rect_; }

    bool contains(const GroundRect& footprint) const;
    // Centre to centre, cm.
    float offsetCm(const GroundRect& footprint) const;
    // Between the footprint's length and the bay's, 0 to 90 degrees: a car parked nose
    // first or backed in straight reads 0.
    float angleDegrees(const GroundRect& footprint) const;

private:
    GroundRect rect_;
};

}  // namespace game
