/*
 * Plays a punch by rewriting the object's local scale on each update. punch() reuses the component
 * on the object or adds one, and begin() stores the rest scale and builds the tween. onUpdate()
 * then adds the swing to that rest scale until finish() restores it.
 */
#include "platform/ui/PunchScale.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void PunchScale::punch(GameObject& object, PunchDef def) {
    auto* existing = object.get<PunchScale>();
    if (!existing) existing = object.add<PunchScale>().get();
    existing->begin(def);
}

void PunchScale::begin(const PunchDef& def) {
    // The old rest scale has to be back before the transform is read below, or a restart in
    // mid-swing would take the swollen scale as its rest.
    if (running_) finish();
    def_ = def;
    swings_ = swings(def);
    rest_ = transform().localScale();
    elapsed_ = 0.0f;
    // A duration of zero or less never runs, so onUpdate() does not divide by it.
    running_ = def.duration > 0.0f;
}

void PunchScale::finish() {
    if (!running_) return;
    running_ = false;
    transform().setLocalScale(rest_);
}

tweeny::tween<float> PunchScale::swings(const PunchDef& def) {
    // Swings of equal length; swing k reaches amount × (1 - k/n), every odd one
    // backwards by the elasticity, the last one back at rest; each turns smoothly.
    const int n = std::max(2, static_cast<int>(static_cast<float>(def.vibrato) * def.duration));
    const int ms =
        std::max(1, static_cast<int>(std::lround(def.duration * 1000.0f / static_cast<float>(n))));
    auto curve = tweeny::from(0.0f);
    for (int k = 0; k < n; ++k) {
        const float strength = 1.0f - static_cast<float>(k) / static_cast<float>(n);
        // Vibrato 10, duration 1 and elasticity 1 give ten swings of 100 ms with peaks 1, -0.9,
        // 0.8 and so on to 0.2, then 0.
        const float peak = k == n - 1 ? 0.0f : (k % 2 == 0) ? strength : -strength * def.elasticity;
        curve.to(peak).during(ms).via(tweeny::easing::sinusoidalInOut);
    }
    return curve;
}

glm::vec3 PunchScale::offsetAt(const PunchDef& def, float t) {
    return def.amount * swings(def).seek(std::clamp(t, 0.0f, 1.0f));
}

void PunchScale::onUpdate() {
    if (!running_) return;
    elapsed_ += time().unscaledDeltaTime;
    const float t = elapsed_ / def_.duration;
    if (t >= 1.0f) {
        finish();
        return;
    }
    // The floor keeps a backward swing from mirroring the object: 1 + 1.5 × -0.9 is -0.35, held at
    // 0.
    transform().setLocalScale(glm::max(rest_ + def_.amount * swings_.seek(t), glm::vec3(0.0f)));
}

}  // namespace platform::ui
