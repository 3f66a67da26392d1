/*
 * Loops a two-leg scale tween by seeking it to the elapsed time modulo one period. onActivate
 * resets the clock and the scale together, so a pulse starts from full size.
 */
#include "game/menus/BubbleFast.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <cmath>

namespace game {

BubbleFast::BubbleFast()
    : pulse_(tweeny::from(1.0f)
                 .to(kShrink)
                 .during(kHalfPeriodMs)
                 .via(tweeny::easing::sinusoidalInOut)
                 .to(1.0f)
                 .during(kHalfPeriodMs)
                 .via(tweeny::easing::sinusoidalInOut)) {
}

void BubbleFast::onActivate() {
    elapsed_ = 0.0;
    transform().setLocalScale(glm::vec3(1.0f));
}

void BubbleFast::onUpdate() {
    elapsed_ += time().unscaledDeltaTime;
    // Seeking by the time since the start keeps the period exact, frame after frame.
    const double period = 2.0 * kHalfPeriodMs;
    // An integer makes seek take milliseconds, not a fraction: 0.5 s gives 500 mod 400 = 100 ms,
    // halfway down, scale 0.99.
    const auto ms = static_cast<std::int32_t>(std::fmod(elapsed_ * 1000.0, period));
    transform().setLocalScale(glm::vec3(pulse_.seek(ms)));
}

}  // namespace game
