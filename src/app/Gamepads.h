// The game controllers SDL reports, fed into Input.
//
// Each pad keeps its own buttons and axes. Input sees a button held while any pad
// holds it and, for each axis, the pad pushed furthest, so a second pad at rest never
// takes the first one's stick or buttons away, and a pad unplugged takes what it held
// with it. Needs SDL's game-controller subsystem (WindowSystem starts it).
#pragma once

#include "platform/core/Input.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstddef>
#include <unordered_map>

namespace app {

class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();  // closes the pads still open
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // A controller's event (added, removed, button, axis) into `in`; false for any other.
    bool handle(const SDL_Event& e, platform::Input& in);
    std::size_t count() const { return pads_.size(); }

private:
    static constexpr auto kButtons = static_cast<std::size_t>(platform::GamepadButton::Count);
    static constexpr auto kAxes = static_cast<std::size_t>(platform::GamepadAxis::Count);
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::array<bool, kButtons> buttons{};
        std::array<float, kAxes> axes{};
    };
    // Every pad's say on one button or axis, into `in`.
    void publish(platform::Input& in, platform::GamepadButton button) const;
    void publish(platform::Input& in, platform::GamepadAxis axis) const;
    void publishAll(platform::Input& in) const;

    std::unordered_map<SDL_JoystickID, Pad> pads_;
};

}  // namespace app
