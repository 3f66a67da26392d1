/*
 * Maps a horizontal position to a value between two ends and draws the track, its filled part and
 * the knob from that value. Drags, key steps and range changes all end in setValue(), which fires
 * onValueChanged only on a real change. dragTo() and draw() inset the track by the same knob
 * radius, which keeps the knob under the pointer.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Slider::Slider(SliderDef def) : def_(def), min_(def.min), max_(def.max), value_(0.0f) {
    // Set directly, so the starting value fires no event.
    value_ = clamped(def.value);
}

float Slider::clamped(float v) const {
    // min_ may be above max_, and std::clamp needs its bounds in order.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return def_.wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float value) {
    const float v = clamped(value);
    if (v == value_) return;
    value_ = v;
    onValueChanged.fire();
}

void Slider::setMin(float min) {
    min_ = min;
    setValue(value_);
}

void Slider::setMax(float max) {
    max_ = max;
    setValue(value_);
}

void Slider::step(int steps) {
    float size = (max_ - min_) / kKeySteps;
    // The size is negative when the range is reversed, and copysign keeps that direction. A
    // whole-number range of 0..4 gives 0.2, raised to 1; 0..100 gives 5.
    if (def_.wholeNumbers) size = std::copysign(std::max(1.0f, std::round(std::abs(size))), size);
    setValue(value_ + size * static_cast<float>(steps));
}

float Slider::normalized() const {
    // An empty range counts as 0 instead of dividing by zero.
    return max_ == min_ ? 0.0f : std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::dragTo(glm::vec2 position) {
    const auto* rect = gameObject().get<UiRect>();
    if (!rect) return;
    const Rect& r = rect->screenRect();
    const float knob = r.height() * 0.5f;
    // The knob's centre stays half a height away from both ends: at 300 x 40 it travels 260
    // pixels, so 150 gives (150 - 20) / 260 = 0.5.
    const float t = (position.x - r.min.x - knob) / std::max(1.0f, r.width() - 2.0f * knob);
    setNormalized(std::clamp(t, 0.0f, 1.0f));
}

void Slider::draw(Painter& p, const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    const float h = r.height();
    const float knobRadius = h * 0.5f;
    const float trackH = h * 0.36f;
    const float cy = r.center().y;
    const Rect track{{r.min.x + knobRadius, cy - trackH * 0.5f},
                     {r.max.x - knobRadius, cy + trackH * 0.5f}};
    const auto a = [&](Color c) { return withAlpha(c, ctx.alpha * (interactable ? 1.0f : 0.5f)); };
    p.fillRect(track, a(def_.track), trackH * 0.5f);
    const float x = track.min.x + track.width() * normalized();
    p.fillRect(Rect{track.min, {x, track.max.y}}, a(def_.fill), trackH * 0.5f);
    p.fillCircle({x, cy + h * 0.06f}, knobRadius, a(Color(0, 0, 0, 0.25f)));
    p.fillCircle({x, cy}, knobRadius, a(def_.knob));
    p.fillCircle({x, cy}, knobRadius * 0.45f, a(def_.fill));
}

}  // namespace platform::ui
