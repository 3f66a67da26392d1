// The third-person camera behind the active player vehicle: it swings round behind it
// and rises to `height` above it, `distance` back, with damping, late in every frame.
// The game writes distance and height (its camera setting) through `active`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"

#include <memory>

namespace platform::vehicle {

class PlayerCamera : public Component {
public:
    // The camera registered last (when it was created).
    static inline Instance<PlayerCamera> active;

    float distance = 6.0f;  // metres behind the vehicle
    float height = 2.5f;    // metres above it
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    // What it follows; empty: the active player vehicle's object.
    std::shared_ptr<GameObject> target;

    void onCreate() override;
    void onLateUpdate() override;

    // Jumps to the resting place behind the target at once (after a teleport, say).
    void snap();

private:
    GameObject* followed() const;
    void follow(float dt);
};

}  // namespace platform::vehicle
