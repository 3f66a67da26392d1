// A car on Bullet's raycast vehicle, tuned for parking speeds. It lives in a
// physics::World as one dynamic chassis body and updates itself inside every
// World::step (as a Bullet action), using the controls set before that step.
//
// Driving model:
//  - Drive and Reverse push the car with engineTorque up to the gear's top speed
//    (maxSpeed, or reverseSpeedRatio of it), easing off in the last 2 km/h. Above it
//    (say, after a speed zone lowered maxSpeed) the car brakes gently down to it.
//  - An automatic gearbox: the throttle drives in the gear's direction (forward in
//    Drive, backward in Reverse), the brake slows the car in every gear, and the gear
//    changes only through requestGearChange, never by itself. The forward ratios are
//    the box's own business (the model has one).
//  - Brake wins over throttle. Without throttle the car rolls with engine braking and,
//    below holdSpeed, the brakes hold it until it is driven again; Park and
//    drivable == false hold it always. A held car moves exactly with what it stands on
//    (as far as its tyres grip) and falls asleep when that is still.
//  - Steering: the wheels turn at most steerRate rad/s towards steer * limit, where the
//    limit shrinks with speed (see CarDef); the front wheels follow Ackermann geometry.
//  - Tyre friction and speeds are relative to what the wheels stand on: a car resting
//    on a turning platform reads 0 km/h and rides along with it. (Do not also move it
//    with the platform from outside.)
//
// Destroy every car before its World.
#pragma once

#include "platform/physics/BodyId.h"
#include "platform/physics/Pose.h"
#include "platform/vehicle/CarControls.h"
#include "platform/vehicle/CarDef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <memory>

namespace platform::physics {
class World;
}

namespace platform::vehicle {

// A wheel's frame for drawing: X along the axle (the car's left at zero steer), Y up,
// Z forward, including steer and spin.
struct WheelPose {
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
};

class RaycastCar {
public:
    // Null (with an error line) for an unusable definition.
    static std::unique_ptr<RaycastCar> create(physics::World& world, const CarDef& def);
    ~RaycastCar();
    RaycastCar(const RaycastCar&) = delete;
    RaycastCar& operator=(const RaycastCar&) = delete;

    // Read at every following step until replaced; values are clamped to their ranges.
    void setControls(const CarControls& controls);
    const CarControls& controls() const;

    // -1 reverse, 0 drive, 1 neutral, 2 park; takes effect at the next step. False
    // (and a warning) for anything else.
    bool requestGearChange(int gear);
    Gear gear() const;

    void setDrivable(bool drivable);
    bool drivable() const;

    // Speed zones change these while driving.
    void setEngineTorque(float torque);
    float engineTorque() const;
    void setMaxSpeed(float kmh);
    float maxSpeed() const;

    // Forward speed in km/h relative to the ground under the wheels; negative backing up.
    float speedKmh() const;
    // Current steering angle of the car (bicycle model), radians, positive to the right.
    float steerAngle() const;

    // The car's origin (see CarDef) in the world.
    physics::Pose pose() const;
    // Places the car at rest with settled suspension and straight wheels.
    void teleport(const glm::vec3& position, const glm::quat& rotation);

    std::size_t wheelCount() const;
    // Where a wheel is in the world now, and in the car's own frame (its origin, see
    // CarDef), as the last step left its suspension, steer and spin: what a wheel drawn
    // under the car's root takes, whatever carried the root since.
    WheelPose wheelPose(std::size_t wheel) const;
    WheelPose wheelPoseInCar(std::size_t wheel) const;
    bool wheelGrounded(std::size_t wheel) const;

    // The chassis body, for contact events and World calls (setEnabled, setKinematic:
    // while the chassis is disabled or kinematic the car skips its own update).
    physics::BodyId body() const;
    const CarDef& def() const;

private:
    struct Impl;
    explicit RaycastCar(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vehicle
