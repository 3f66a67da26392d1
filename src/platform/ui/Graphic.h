// Something the UI draws: images, texts, slider and scrollbar visuals.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Painter.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

// What the layout pass knows about the object being drawn.
struct DrawContext {
    Rect rect;
    glm::vec2 scale{1.0f};  // reference units to pixels
    float alpha = 1.0f;     // product of the canvas groups above
    Color tint{1.0f};       // button state (pressed, disabled)
    float uniformScale() const { return (scale.x + scale.y) * 0.5f; }
};

class Graphic : public Component {
public:
    // Whether a pointer over it is caught here (and by what it sits in).
    bool raycastTarget = true;

    virtual void draw(Painter& painter, const DrawContext& context) = 0;
};

}  // namespace platform::ui
