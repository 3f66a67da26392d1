// The driver's inputs to a RaycastCar, and its gears.
#pragma once

#include <cstdint>

namespace platform::vehicle {

// Values match requestGearChange(int). Park holds the car with the brakes.
enum class Gear : std::int8_t { Reverse = -1, Drive = 0, Neutral = 1, Park = 2 };

struct CarControls {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 (full left) .. 1 (full right)
    bool handbrake = false;
};

}  // namespace platform::vehicle
