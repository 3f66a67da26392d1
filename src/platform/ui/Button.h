// A push button. It clicks when a pointer that went down on it is released over
// it, while it and every canvas group above it are interactable. The image on
// the same object darkens while held and greys out while not interactable.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Binding.h"
#include "platform/ui/PointerTarget.h"

namespace platform::ui {

class Button final : public Component, public PointerTarget {
public:
    explicit Button(bool interactable = true) : interactable_(interactable) {}

    Event onClick;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    // A pointer is down on it now (pedals and arrow buttons read this).
    bool held() const { return heldPointers_ > 0; }
    // Pressed this frame.
    bool pressedThisFrame() const;

    // Clicks as a player's press would; refused (false) while not interactable.
    bool click();

    bool acceptsPointer() const override { return interactable_; }
    void onPointerDown(int pointer, glm::vec2 position) override;
    void onPointerUp(int pointer, glm::vec2 position, bool inside) override;
    void onDeactivate() override { heldPointers_ = 0; }

private:
    bool interactable_;
    int heldPointers_ = 0;
    std::uint64_t pressedFrame_ = ~0ull;
};

}  // namespace platform::ui
