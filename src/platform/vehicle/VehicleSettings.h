// The run-wide driving settings: how the on-screen controls steer and how touchy
// they are. One record for the whole run, owned by the engine
// (VehicleController::settings(engine)); the game's settings screen writes it.
#pragma once

namespace platform::vehicle {

enum class MobileControlMode { Buttons, SteeringWheel, Tilt, Joystick };

struct VehicleSettings {
    MobileControlMode mode = MobileControlMode::Buttons;
    // Steer per unit of sideways tilt (1 = the device on its side).
    float tiltSensitivity = 2.0f;
    // Held steering buttons move the steer towards full lock at this rate per second...
    float buttonSensitivity = 3.0f;
    // ...and back to straight at this rate once released.
    float buttonGravity = 5.0f;
};

}  // namespace platform::vehicle
