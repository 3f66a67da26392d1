// Everything needed to create a RaycastCar. Units: metres, kilograms, seconds, radians,
// newton-metres; speeds in km/h. The car's own frame: +Y up, +Z forward, +X to the
// driver's left (right-handed); its origin is the point on the ground below the car
// when it rests on flat ground.
#pragma once

#include "platform/physics/ShapeDef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace platform::vehicle {

struct WheelDef {
    // Wheel centre when the car rests on flat ground, in the car's frame. The
    // suspension's mounting point is derived from it, so the car spawns settled.
    glm::vec3 position{0.0f};
    bool steered = false;
    bool driven = false;
    bool handbrake = false;
};

struct CarDef {
    glm::vec3 position{0.0f};  // where the car's origin starts
    glm::quat rotation = glm::identity<glm::quat>();
    std::uint64_t userData = 0;  // the chassis body's userData

    float mass = 1200.0f;
    glm::vec3 chassisHalfExtents{0.85f, 0.4f, 2.0f};
    glm::vec3 chassisCenter{0.0f, 0.75f, 0.0f};  // box centre in the car's frame
    // Centre of mass relative to the box centre; kept low so kerbs cannot roll the car.
    glm::vec3 centerOfMassOffset{0.0f, -0.3f, 0.0f};
    // The chassis' collision shapes in the car's frame, when one box will not do;
    // empty: the box above. The centre of mass still follows chassisCenter.
    std::vector<physics::CompoundChildDef> chassisShapes{};

    // Front-wheel drive, front steering, handbrake on the rear axle.
    std::vector<WheelDef> wheels = {
        {.position = {0.75f, 0.34f, 1.3f}, .steered = true, .driven = true},
        {.position = {-0.75f, 0.34f, 1.3f}, .steered = true, .driven = true},
        {.position = {0.75f, 0.34f, -1.3f}, .handbrake = true},
        {.position = {-0.75f, 0.34f, -1.3f}, .handbrake = true},
    };
    float wheelRadius = 0.34f;
    float wheelWidth = 0.22f;  // for drawing; the wheels are rays

    float suspensionRestLength = 0.25f;    // unloaded length above the wheel centre
    float suspensionStiffness = 32000.0f;  // N/m per wheel
    float suspensionDamping = 3000.0f;     // N·s/m per wheel
    float frictionSlip = 1.5f;             // tyre grip: friction coefficient
    // 0..1: how much sideways tyre force rolls the body (1 = all of it, at ground level).
    float rollInfluence = 0.1f;

    // Steering: full lock up to fullSteerSpeed, easing to reducedSteerRatio of it at
    // reducedSteerSpeed and above; the wheels turn at most steerRate rad/s.
    float maxSteerAngle = 0.61f;  // about 35 degrees
    float steerRate = 2.5f;
    float fullSteerSpeed = 8.0f;      // km/h
    float reducedSteerSpeed = 35.0f;  // km/h
    float reducedSteerRatio = 0.5f;

    float engineTorque = 1500.0f;      // total at the driven wheels; a speed zone boosts it
    float maxSpeed = 25.0f;            // km/h forward; a speed zone raises it
    float reverseSpeedRatio = 0.6f;    // reverse tops out at this share of maxSpeed
    float brakeTorque = 3000.0f;       // total over all wheels at full brake
    float handbrakeTorque = 2500.0f;   // total over the handbrake wheels
    float engineBrakeTorque = 300.0f;  // total, when rolling without throttle
    // Below this speed with no throttle the brakes hold the car still, so it neither
    // creeps nor jitters, and Bullet can put it to sleep.
    float holdSpeed = 1.0f;  // km/h
};

}  // namespace platform::vehicle
