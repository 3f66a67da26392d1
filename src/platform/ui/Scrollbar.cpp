/*
 * Turns pointer positions along a track into a value of 0..1 and draws the handle at that value.
 * Presses, drags and calls from code all pass through setValue(), which snaps first and fires
 * onValueChanged only if the snapped value differs. valueAt() and draw() use the same handle
 * length, so the handle's centre follows the pointer.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Scrollbar::Scrollbar(ScrollbarDef def) : def_(def) {
    value_ = snapped(def.value);
}

float Scrollbar::snapped(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (def_.steps > 1) {
        const float n = static_cast<float>(def_.steps - 1);
        // With 3 steps n is 2, so 0.6 becomes round(1.2) / 2 = 0.5.
        v = std::round(v * n) / n;
    }
    return v;
}

void Scrollbar::setValue(float value) {
    const float v = snapped(value);
    if (v == value_) return;
    value_ = v;
    onValueChanged.fire();
}

void Scrollbar::setSteps(int steps) {
    def_.steps = steps;
    // Snaps the present value to the new steps, which notifies listeners if it has to move.
    setValue(value_);
}

float Scrollbar::valueAt(glm::vec2 position) const {
    const auto* rect = gameObject().get<UiRect>();
    if (!rect) return value_;
    const Rect& r = rect->screenRect();
    const float length = def_.vertical ? r.height() : r.width();
    const float handle = length * def_.handleSize;
    const float along = def_.vertical ? position.y - r.min.y : position.x - r.min.x;
    // The handle's centre travels only the track less one handle. On a track of 300 with a handle
    // of 102, a press at 150 gives (150 - 51) / 198 = 0.5. The floor of 1 avoids dividing by zero
    // when the handle fills the track; results outside 0..1 are clamped by snapped().
    return (along - grab_ - handle * 0.5f) / std::max(1.0f, length - handle);
}

void Scrollbar::onPointerDown(int, glm::vec2 position) {
    grab_ = 0.0f;
    setValue(valueAt(position));
}

void Scrollbar::onPointerDrag(int, glm::vec2 position) {
    setValue(valueAt(position));
}

void Scrollbar::draw(Painter& p, const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    const float a = ctx.alpha * (interactable ? 1.0f : 0.5f);
    const float thickness = def_.vertical ? r.width() : r.height();
    p.fillRect(r, withAlpha(def_.track, a), thickness * 0.5f);
    const float length = def_.vertical ? r.height() : r.width();
    const float handle = length * def_.handleSize;
    const float start = (length - handle) * value_;
    Rect h = def_.vertical ? Rect{{r.min.x, r.min.y + start}, {r.max.x, r.min.y + start + handle}}
                           : Rect{{r.min.x + start, r.min.y}, {r.min.x + start + handle, r.max.y}};
    h = h.inset(thickness * 0.08f);
    // The shadow goes first, 3 pixels lower, so that the handle covers the rest of it.
    p.fillRect(Rect{h.min + glm::vec2(0, 3), h.max + glm::vec2(0, 3)},
               withAlpha(Color(0, 0, 0, 0.3f), a), thickness * 0.4f);
    p.fillRect(h, withAlpha(def_.handle, a), thickness * 0.4f);
}

}  // namespace platform::ui
