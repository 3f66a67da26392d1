// Coins that fly from an earning into the balance display: one after another
// along an arc, on real time; each one that lands bumps the balance's pill.
// The coins follow the last layout's rectangles; where nothing is laid out
// (headless runs) they stay hidden and only their landings are kept.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Tween.h"

#include <memory>
#include <vector>

namespace game {

class CoinFlight : public platform::Component {
public:
    static constexpr float kFlightSeconds = 0.75f;
    static constexpr float kSpacing = 0.08f;  // between two coins leaving

    // Hidden coin images: children of this object, which covers the screen.
    std::vector<std::shared_ptr<platform::GameObject>> coins;
    std::shared_ptr<platform::GameObject> from;  // where they leave (its centre)
    std::shared_ptr<platform::GameObject> to;    // where they land
    std::shared_ptr<platform::GameObject> bump;  // punched as each coin lands

    CoinFlight();

    // Sends the coins after `delay` seconds.
    void launch(float delay);
    // Seconds from launch() until the first and the last coin land.
    float firstLanding() const { return delay_ + kFlightSeconds; }
    float lastLanding() const;
    bool flying() const { return flying_; }

    void onUpdate() override;

private:
    tweeny::tween<float> ease_;
    double elapsed_ = 0.0;
    float delay_ = 0.0f;
    std::size_t landed_ = 0;
    bool flying_ = false;
};

}  // namespace game
