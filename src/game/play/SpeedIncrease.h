// A speed zone: while the player's vehicle is inside, its engine is stronger and
// its top speed higher; leaving sets the normal values again.
#pragma once

#include "platform/core/Component.h"

namespace game {

class SpeedIncrease : public platform::Component {
public:
    static constexpr float kBoostTorque = 2500.0f;
    static constexpr float kBoostSpeed = 35.0f;
    static constexpr float kNormalTorque = 1500.0f;
    static constexpr float kNormalSpeed = 25.0f;

    void onTriggerStay(const platform::Contact& contact) override;
    void onTriggerExit(const platform::Contact& contact) override;
};

}  // namespace game
