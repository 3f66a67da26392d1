/*
 * Turns SDL controller events into per-pad state and then into the one combined gamepad that Input
 * sees. handle() opens and closes controllers, finds the pad by its SDL instance id in pads_,
 * stores the new value there and publishes just that button or axis. Publishing recomputes the
 * value over the pads in pads_ instead of passing the event on, so the stored state has to be
 * updated first. When a pad goes, it is erased before everything is published again.
 */
#include "app/Gamepads.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace app {

using platform::GamepadAxis;
using platform::GamepadButton;

namespace {

std::optional<GamepadButton> padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            // SDL buttons without a counterpart here end as nullopt, which handle() drops without
            // touching any pad.
            return std::nullopt;
    }
}

std::optional<GamepadAxis> padAxisOf(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// SDL's raw value as Input takes it: -1..1, triggers 0..1. The negative side reaches one
// step further than the positive.
float axisValue(Sint16 raw) {
    // -32768 / 32767 is about -1.00003, which the clamp brings back to -1; 16384 comes out at
    // about 0.5.
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

template <class E>
std::size_t index(E e) {
    return static_cast<std::size_t>(e);
}

}  // namespace

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad.controller);
}

bool Gamepads::handle(const SDL_Event& e, platform::Input& in) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device `which` is a device index, good for opening it; the later events
            // carry the instance id instead, hence the lookup of the id below as the key for
            // pads_.
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) {
                platform::log::warn("Gamepad: cannot open device {} ({})", e.cdevice.which,
                                    SDL_GetError());
                return true;
            }
            const SDL_JoystickID id =
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            // Opening a pad already open only counts it again in SDL: one close is enough.
            if (!pads_.emplace(id, Pad{.controller = controller}).second)
                SDL_GameControllerClose(controller);
            else
                platform::log::info("Gamepad: {} connected", SDL_GameControllerName(controller));
            in.setGamepadConnected(true);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad that failed to open has no entry, so its removal changes no button or axis.
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second.controller);
                pads_.erase(it);
                platform::log::info("Gamepad: one disconnected, {} left", pads_.size());
                // The pad is out of the map by now, so what it alone held is released and its axes
                // fall back to the remaining pads, or to 0 when there are none.
                publishAll(in);
            }
            in.setGamepadConnected(!pads_.empty());
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = pads_.find(e.cbutton.which);
            const auto b = padButtonOf(e.cbutton.button);
            // True means the event was a controller's, not that it had an effect: an unknown pad
            // or an unmapped button is swallowed here.
            if (it == pads_.end() || !b) return true;
            it->second.buttons[index(*b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
            publish(in, *b);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            const auto a = padAxisOf(e.caxis.axis);
            if (it == pads_.end() || !a) return true;
            it->second.axes[index(*a)] = axisValue(e.caxis.value);
            publish(in, *a);
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::publish(platform::Input& in, GamepadButton button) const {
    // With two pads holding the same button, a release on one still finds the other and down stays
    // true.
    const bool down = std::any_of(pads_.begin(), pads_.end(),
                                  [&](const auto& p) { return p.second.buttons[index(button)]; });
    in.setGamepadButton(button, down);
}

void Gamepads::publish(platform::Input& in, GamepadAxis axis) const {
    // Magnitudes are compared but the signed value is kept: -0.8 on one pad beats 0.5 on another
    // and is published as -0.8. Without pads the axis goes to 0.
    float furthest = 0.0f;
    for (const auto& [id, pad] : pads_)
        if (std::fabs(pad.axes[index(axis)]) > std::fabs(furthest))
            furthest = pad.axes[index(axis)];
    in.setGamepadAxis(axis, furthest);
}

void Gamepads::publishAll(platform::Input& in) const {
    // The casts need the enumerators to run without gaps from 0 up to Count, as the arrays in Pad
    // do.
    for (std::size_t b = 0; b < kButtons; ++b)
        publish(in, static_cast<GamepadButton>(b));
    for (std::size_t a = 0; a < kAxes; ++a)
        publish(in, static_cast<GamepadAxis>(a));
}

}  // namespace app
