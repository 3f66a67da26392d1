// Turns what the player does into car controls, combining every source at once:
// the keyboard (arrows/WASD: steer, throttle, brake; Space: the handbrake), the
// gamepad (left stick steers, right trigger throttle, left trigger brake) and the
// on-screen controls of the current mode. Keyboard and gamepad work in every mode.
//
// Held buttons (keys, on-screen arrows) ramp the steer: towards full lock at
// buttonSensitivity per second, back to straight at buttonGravity per second (also
// when the other side is pressed, until it passes straight). Analog sources (stick,
// steering wheel, tilt) steer directly; the sources add up, clamped to -1..1.
#pragma once

#include "platform/vehicle/CarControls.h"
#include "platform/vehicle/VehicleSettings.h"

namespace platform {
class Input;
}

namespace platform::vehicle {

class MobileControls;

class DriverInput {
public:
    static constexpr float kStickDeadZone = 0.15f;

    // One step of dt seconds of game time. controls may be null (no on-screen set).
    CarControls read(const Input& input, const MobileControls* controls,
                     const VehicleSettings& settings, float dt);

    // The ramped steer of the held buttons, -1..1.
    float buttonSteer() const { return buttonSteer_; }
    void reset() { buttonSteer_ = 0.0f; }

private:
    float buttonSteer_ = 0.0f;
};

}  // namespace platform::vehicle
