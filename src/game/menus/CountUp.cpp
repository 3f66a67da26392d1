/*
 * Drives a number on a text from a clock that start resets. onUpdate holds the first amount
 * through the delay, then shows the eased and rounded value, and hands over to finish at the end,
 * which writes the exact target.
 */
#include "game/menus/CountUp.h"

#include "game/state/Coins.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

void CountUp::start(long long from, long long to, float seconds, float delay) {
    from_ = from;
    to_ = to;
    elapsed_ = 0.0;
    delay_ = delay;
    // The lower bound keeps the division in onUpdate away from zero and gives the tween at least
    // 50 ms.
    seconds_ = std::clamp(seconds, 0.05f, 60.0f);
    count_ = tweeny::from(static_cast<double>(from))
                 .to(static_cast<double>(to))
                 .during(static_cast<int>(seconds_ * 1000.0))
                 .via(tweeny::easing::quadraticOut);
    running_ = true;
    show(from);
}

void CountUp::finish() {
    if (!running_) return;
    running_ = false;
    show(to_);
}

void CountUp::show(long long amount) {
    shown_ = amount;
    if (auto* text = gameObject().get<platform::ui::Text>()) text->setText(Coins::text(amount));
}

void CountUp::onUpdate() {
    if (!running_) return;
    elapsed_ += time().unscaledDeltaTime;
    const double t = elapsed_ - delay_;
    if (t < 0.0) return;
    if (t >= seconds_) {
        finish();
        return;
    }
    // A float makes seek take progress from 0 to 1.
    show(std::llround(count_.seek(static_cast<float>(t / seconds_))));
}

}  // namespace game
