// A component that takes pointer presses: buttons, sliders, scrollbars, pedals,
// the steering wheel. The UI routes each pointer (mouse or finger) to the target
// it went down on until it is released.
#pragma once

#include <glm/vec2.hpp>

namespace platform::ui {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // Whether it accepts a press now (a disabled button does not).
    virtual bool acceptsPointer() const { return true; }
    virtual void onPointerDown(int /*pointer*/, glm::vec2 /*position*/) {}
    virtual void onPointerDrag(int /*pointer*/, glm::vec2 /*position*/) {}
    // inside: released over the target (a click, for a button).
    virtual void onPointerUp(int /*pointer*/, glm::vec2 /*position*/, bool /*inside*/) {}
};

}  // namespace platform::ui
