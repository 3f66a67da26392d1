/*
 * Merges keyboard, gamepad and on-screen controls into one CarControls per step. Held buttons feed
 * a steer value kept between calls, while analog sources are read afresh and added to it before
 * the clamp. For the pedals the strongest source wins.
 */
#include "platform/vehicle/DriverInput.h"

#include "platform/core/Input.h"
#include "platform/vehicle/MobileControls.h"

#include <algorithm>
#include <cmath>

namespace platform::vehicle {
namespace {

float moveTowards(float value, float target, float maxDelta) {
    if (std::fabs(target - value) <= maxDelta) return target;
    return value + std::copysign(maxDelta, target - value);
}

// A negative or non-finite setting becomes 0, which stops the ramp instead of spreading NaN into
// the stored steer.
float rate(float perSecond) {
    return std::isfinite(perSecond) ? std::max(perSecond, 0.0f) : 0.0f;
}

// Rescales what lies beyond the dead zone so steering starts from 0 without a jump: 0.575 gives
// (0.575 - 0.15) / 0.85 = 0.5.
float stick(float value) {
    const float magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude < DriverInput::kStickDeadZone) return 0.0f;
    const float scaled =
        (magnitude - DriverInput::kStickDeadZone) / (1.0f - DriverInput::kStickDeadZone);
    return std::copysign(std::min(scaled, 1.0f), value);
}

float pedal(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

CarControls DriverInput::read(const Input& input, const MobileControls* controls,
                              const VehicleSettings& settings, float dt) {
    const MobileControlMode mode = settings.mode;
    const bool buttons = controls && mode == MobileControlMode::Buttons;

    bool left = input.key(Key::Left) || input.key(Key::A);
    bool right = input.key(Key::Right) || input.key(Key::D);
    if (buttons) {
        left = left || controls->leftHeld();
        right = right || controls->rightHeld();
    }
    const float target = float(right) - float(left);
    // The product is negative while the steer still points the other way. At 0.5 with left held,
    // it falls to 0 at the gravity rate first, then 0 passes the test and it builds towards -1.
    // Both sides held cancel out to a target of 0.
    if (target != 0.0f && buttonSteer_ * target >= 0.0f) {
        buttonSteer_ = moveTowards(buttonSteer_, target, rate(settings.buttonSensitivity) * dt);
    } else {
        buttonSteer_ = moveTowards(buttonSteer_, 0.0f, rate(settings.buttonGravity) * dt);
    }

    float analog = stick(input.gamepadAxis(GamepadAxis::LeftX));
    if (controls && mode == MobileControlMode::SteeringWheel) analog += controls->wheelSteer();
    if (mode == MobileControlMode::Tilt) {
        // On the desktop the device's sideways tilt comes from the right stick or Q/E.
        float tilt = input.gamepadAxis(GamepadAxis::RightX);
        if (!std::isfinite(tilt)) tilt = 0.0f;
        tilt += float(input.key(Key::E)) - float(input.key(Key::Q));
        const float sensitivity =
            std::isfinite(settings.tiltSensitivity) ? settings.tiltSensitivity : 0.0f;
        // The clamp comes before the sensitivity, so stick and keys together count as one full
        // tilt at most.
        analog += std::clamp(tilt, -1.0f, 1.0f) * sensitivity;
    }

    CarControls out;
    out.steer = std::clamp(buttonSteer_ + analog, -1.0f, 1.0f);
    float throttle = std::max(pedal(input.gamepadAxis(GamepadAxis::RightTrigger)),
                              input.key(Key::Up) || input.key(Key::W) ? 1.0f : 0.0f);
    float brake = std::max(pedal(input.gamepadAxis(GamepadAxis::LeftTrigger)),
                           input.key(Key::Down) || input.key(Key::S) ? 1.0f : 0.0f);
    if (controls) {
        if (controls->gasHeld()) throttle = 1.0f;
        if (controls->brakeHeld()) brake = 1.0f;
    }
    // The handbrake holds the car without counting as the brake pedal.
    out.handbrake = input.key(Key::Space);
    // The handbrake cuts the throttle but leaves the brake pedal's value as it is.
    out.throttle = out.handbrake ? 0.0f : throttle;
    out.brake = brake;
    return out;
}

}  // namespace platform::vehicle
