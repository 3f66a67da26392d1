/*
 * Turns a fresh press of the key or the gamepad button into a click on the Button of the same
 * object, provided that button takes input.
 */
#include "platform/ui/KeyShortcut.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

void KeyShortcut::onUpdate() {
    const Input& in = input();
    const bool pressed = (key_ && in.keyPressed(*key_)) || (pad_ && in.gamepadPressed(*pad_));
    if (!pressed) return;
    auto* button = gameObject().get<Button>();
    if (button && UiSystem::interactableInHierarchy(gameObject())) button->click();
}

}  // namespace platform::ui
