/*
 * Turns pointer events into clicks: a release inside goes through click(), which fires onClick
 * only while interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform::ui {

bool Button::pressedThisFrame() const {
    return alive() && pressedFrame_ == time().frameCount;
}

bool Button::click() {
    if (!interactable_) return false;
    onClick.fire();
    return true;
}

void Button::onPointerDown(int, glm::vec2) {
    ++heldPointers_;
    pressedFrame_ = time().frameCount;
}

void Button::onPointerUp(int, glm::vec2, bool inside) {
    // Keeps the count from going negative when onDeactivate() zeroed it mid-press.
    if (heldPointers_ > 0) --heldPointers_;
    if (inside) click();
}

}  // namespace platform::ui
