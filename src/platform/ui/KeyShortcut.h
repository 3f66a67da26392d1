// Clicks the button on its object when a key or a gamepad button goes down, as a
// press of the button would (only while the button takes input), so the keyboard
// and the gamepad reach what the screen offers.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Input.h"

#include <optional>

namespace platform::ui {

class KeyShortcut : public Component {
public:
    explicit KeyShortcut(std::optional<Key> key, std::optional<GamepadButton> pad = std::nullopt)
        : key_(key), pad_(pad) {}

    void onUpdate() override;

private:
    std::optional<Key> key_;
    std::optional<GamepadButton> pad_;
};

}  // namespace platform::ui
