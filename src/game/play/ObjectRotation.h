// Turns a prop at a constant speed about its own axes, on game time.
#pragma once

#include "platform/core/Component.h"

namespace game {

class ObjectRotation : public platform::Component {
public:
    float speed = 0.0f;  // degrees per second
    bool x = false;
    bool y = false;
    bool z = false;

    void onUpdate() override;
};

}  // namespace game
