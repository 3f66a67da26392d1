// Where a UI object sits, in the 1280×720 reference frame scaled to the window.
//
// The anchor is a point of the parent's rectangle (0,0 top left, 1,1 bottom
// right); the object's pivot is placed at the anchor plus `position`, and the
// object is `size` large. With `stretch` the object fills its parent, inset by
// the margins. The object transform's local scale scales it (and its subtree)
// about its pivot; punch and pulse effects rely on that.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform::ui {

struct UiRectDef {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 40.0f};
    bool stretch = false;
    glm::vec4 margins{0.0f};  // left, top, right, bottom (with stretch)
};

class UiRect final : public Component {
public:
    explicit UiRect(UiRectDef def = {}) : def(def) {}

    UiRectDef def;

    // The last layout's result: the rectangle in window pixels and the scale from
    // reference units to pixels (window scale × every local scale above).
    const Rect& screenRect() const { return screenRect_; }
    glm::vec2 screenScale() const { return screenScale_; }

private:
    friend class UiSystem;
    Rect screenRect_;
    glm::vec2 screenScale_{1.0f};
};

}  // namespace platform::ui
