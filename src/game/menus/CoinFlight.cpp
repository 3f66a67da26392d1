/*
 * Flies a row of coin images by working out their places anew each frame from a single clock.
 * launch resets that clock and the landing count; onUpdate then draws the coins in the air, hides
 * the others and counts landings in a separate loop, so the bumps and the end of the flight need
 * no layout. Coin i leaves at delay + i * kSpacing and lands kFlightSeconds later.
 */
#include "game/menus/CoinFlight.h"

#include "platform/core/Time.h"
#include "platform/ui/PunchScale.h"
#include "platform/ui/UiRect.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game {

using namespace platform;

namespace {

// The centre of a laid-out object in window pixels; nothing before a layout.
std::optional<glm::vec2> centreOf(const std::shared_ptr<GameObject>& o) {
    auto* rect = o ? o->get<ui::UiRect>() : nullptr;
    if (!rect || rect->screenRect().width() <= 0.0f) return std::nullopt;
    return rect->screenRect().center();
}

}  // namespace

CoinFlight::CoinFlight()
    : ease_(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::cubicInOut)) {
}

float CoinFlight::lastLanding() const {
    // The empty case comes first because size() - 1 would wrap on an unsigned zero. Ten coins
    // without delay: 0.75 + 9 * 0.08 = 1.47 s.
    const float count = static_cast<float>(coins.empty() ? 0 : coins.size() - 1);
    return firstLanding() + count * kSpacing;
}

void CoinFlight::launch(float delay) {
    delay_ = delay;
    elapsed_ = 0.0;
    landed_ = 0;
    flying_ = !coins.empty();
}

void CoinFlight::onUpdate() {
    if (!flying_) return;
    elapsed_ += time().unscaledDeltaTime;
    const auto a = centreOf(from), b = centreOf(to);
    auto* layer = gameObject().get<ui::UiRect>();
    const bool canDraw = a && b && layer && layer->screenRect().width() > 0.0f;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        auto& coin = coins[i];
        const double t = (elapsed_ - delay_ - static_cast<double>(i) * kSpacing) /
                         static_cast<double>(kFlightSeconds);
        if (t < 0.0 || t >= 1.0 || !canDraw) {
            if (coin->activeSelf()) coin->setActive(false);
            continue;
        }
        const float e = ease_.seek(static_cast<float>(t));
        // A little spread where they leave, and an arc on the way.
        const glm::vec2 spread(std::sin(static_cast<float>(i) * 2.4f) * 30.0f,
                               std::cos(static_cast<float>(i) * 1.7f) * 16.0f);
        const glm::vec2 scale = layer->screenScale();
        // From window pixels to the layer's own units: subtract its corner, then divide by its
        // scale.
        const glm::vec2 start = (*a - layer->screenRect().min) / scale + spread;
        const glm::vec2 end = (*b - layer->screenRect().min) / scale;
        glm::vec2 p = start + (end - start) * e;
        // The sine is zero at both ends, so the arc shifts a coin by 120 units halfway and by
        // nothing at take-off or landing.
        p.y -= std::sin(e * glm::pi<float>()) * 120.0f;
        coin->get<ui::UiRect>()->def.position = p;
        coin->setActive(true);
    }
    // Landings, counted whether or not the coins could be drawn.
    while (landed_ < coins.size() &&
           elapsed_ >= delay_ + kFlightSeconds + static_cast<double>(landed_) * kSpacing) {
        // Runs once per landing, so a long frame that passes several coins still bumps for each.
        ++landed_;
        if (bump)
            ui::PunchScale::punch(
                *bump,
                ui::PunchDef{.amount = {0.18f, 0.18f, 0.0f}, .duration = 0.3f, .vibrato = 4});
    }
    if (landed_ == coins.size()) flying_ = false;
}

}  // namespace game
