/*
 * Measures how a car stands in a parking zone, seen from above. The zone's box collider and the
 * car's chassis are both turned into a GroundRect: a centre, a unit length axis and half sizes,
 * with world z as the second coordinate. contains, offsetCm and angleDegrees then compare the two.
 * Both builders return nullopt when there is nothing to measure or the length axis is vertical.
 */
#include "game/play/ParkingBay.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

// A direction of the ground plane from a world direction; nullopt when it is vertical.
std::optional<glm::vec2> flatDirection(const glm::vec3& v) {
    const glm::vec2 d{v.x, v.z};
    const float length = glm::length(d);
    // The negated test also turns away NaN, for which every such comparison is false.
    if (!(length > 1e-6f)) return std::nullopt;
    return d / length;
}

}  // namespace

std::array<glm::vec2, 4> GroundRect::corners() const {
    // A quarter turn of the axis: (0, 1) gives (1, 0), and half sizes (1, 2) then put the first
    // corner at (1, 2) from the centre.
    const glm::vec2 across{axis.y, -axis.x};
    const glm::vec2 a = across * half.x;
    const glm::vec2 b = axis * half.y;
    return {center + a + b, center - a + b, center - a - b, center + a - b};
}

std::optional<ParkingBay> ParkingBay::of(const GameObject& zone) {
    const auto* box = zone.get<physics::BoxCollider>();
    if (!box) return std::nullopt;
    const Transform& t = zone.transform();
    // Whole points are transformed, so the zone's scale counts: a box 10 long at scale 0.38 gets a
    // half length of 1.9.
    const glm::vec3 middle = t.transformPoint(box->center());
    const glm::vec3 ahead = t.transformPoint(box->center() + glm::vec3(0, 0, box->size().z * 0.5f));
    const glm::vec3 side = t.transformPoint(box->center() + glm::vec3(box->size().x * 0.5f, 0, 0));
    const auto axis = flatDirection(ahead - middle);
    if (!axis) return std::nullopt;
    return ParkingBay(
        GroundRect{.center = {middle.x, middle.z},
                   .axis = *axis,
                   .half = {glm::length(glm::vec2(side.x - middle.x, side.z - middle.z)),
                            glm::length(glm::vec2(ahead.x - middle.x, ahead.z - middle.z))}});
}

std::optional<GroundRect> ParkingBay::footprintOf(const vehicle::VehicleController& car) {
    const vehicle::RaycastCar* built = car.car();
    if (!built) return std::nullopt;
    const physics::Pose pose = built->pose();
    const vehicle::CarDef& def = built->def();
    // chassisCenter is given in the car's own frame, so it is turned with the car before being
    // added.
    const glm::vec3 middle = pose.position + pose.rotation * def.chassisCenter;
    const auto axis = flatDirection(pose.rotation * glm::vec3(0, 0, 1));
    if (!axis) return std::nullopt;
    return GroundRect{.center = {middle.x, middle.z},
                      .axis = *axis,
                      .half = {def.chassisHalfExtents.x, def.chassisHalfExtents.z}};
}

bool ParkingBay::contains(const GroundRect& footprint) const {
    const glm::vec2 across{rect_.axis.y, -rect_.axis.x};
    constexpr float kSlack = 1e-4f;  // metres: a car exactly on the line is in
    // A rectangle is convex, so with its four corners inside the whole footprint is inside.
    for (const glm::vec2& corner : footprint.corners()) {
        const glm::vec2 d = corner - rect_.center;
        if (std::fabs(glm::dot(d, across)) > rect_.half.x + kSlack) return false;
        if (std::fabs(glm::dot(d, rect_.axis)) > rect_.half.y + kSlack) return false;
    }
    return true;
}

float ParkingBay::offsetCm(const GroundRect& footprint) const {
    return glm::distance(footprint.center, rect_.center) * 100.0f;
}

float ParkingBay::angleDegrees(const GroundRect& footprint) const {
    // The absolute value makes a car parked the other way round count as straight, so results run
    // from 0 to 90. The clamp keeps a cosine rounded above 1 from turning acos into NaN.
    const float cosine = std::clamp(std::fabs(glm::dot(footprint.axis, rect_.axis)), 0.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

}  // namespace game
