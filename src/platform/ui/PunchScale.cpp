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
    if (running_) finish();
    def_ = def;
    rest_ = transform().localScale();
    elapsed_ = 0.0f;
    running_ = def.duration > 0.0f;
}

void PunchScale::finish() {
    if (!running_) return;
    running_ = false;
    transform().setLocalScale(rest_);
}

glm::vec3 PunchScale::offsetAt(const PunchDef& def, float t) {
    // Swings of equal length; swing i reaches amount × (1 - i/n), every odd one
    // backwards by the elasticity, the last one back at rest.
    const int swings =
        std::max(2, static_cast<int>(static_cast<float>(def.vibrato) * def.duration));
    const float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(swings);
    const int i = std::min(static_cast<int>(pos), swings - 1);
    const auto peak = [&](int k) -> float {
        if (k < 0 || k >= swings - 1) return 0.0f;
        const float strength = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
        return (k % 2 == 0) ? strength : -strength * def.elasticity;
    };
    const float from = peak(i - 1), to = peak(i);
    const float f = pos - static_cast<float>(i);
    const float eased = 0.5f - 0.5f * std::cos(f * 3.14159265f);  // smooth turn at each peak
    return def.amount * (from + (to - from) * eased);
}

void PunchScale::onUpdate() {
    if (!running_) return;
    elapsed_ += time().unscaledDeltaTime;
    const float t = elapsed_ / def_.duration;
    if (t >= 1.0f) {
        finish();
        return;
    }
    transform().setLocalScale(glm::max(rest_ + offsetAt(def_, t), glm::vec3(0.0f)));
}

}  // namespace platform::ui
