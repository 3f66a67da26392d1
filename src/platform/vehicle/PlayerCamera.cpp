/*
 * Late updates and snaps share one routine, which finds the object to follow, places the camera
 * behind its heading and aims at it. Damping starts from the camera's own transform, its only
 * memory between frames.
 */
#include "platform/vehicle/PlayerCamera.h"

#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace platform::vehicle {
namespace {

// Interpolates headings in degrees the short way round; t is clamped to 0..1.
float lerpHeading(float from, float to, float t) {
    // From 350 to 10 the difference of -340 becomes +20; the result may pass 360.
    const float delta = std::remainder(to - from, 360.0f);
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void PlayerCamera::onCreate() {
    active.set(self(this));
}

GameObject* PlayerCamera::followed() const {
    // A set target that is no longer alive gives null, not the active vehicle, so the camera stays
    // put.
    if (target) return target->alive() ? target.get() : nullptr;
    if (!VehicleController::activePlayer.alive()) return nullptr;
    return &VehicleController::activePlayer->gameObject();
}

void PlayerCamera::onLateUpdate() {
    follow(time().deltaTime);
}

void PlayerCamera::snap() {
    // A negative step marks a jump, which skips both dampings.
    follow(-1.0f);
}

void PlayerCamera::follow(float dt) {
    const GameObject* object = followed();
    if (!object) return;
    const Transform& t = object->transform();
    Transform& self = transform();
    const glm::vec3 aim = t.position();
    const bool jump = dt < 0.0f;
    const float heading =
        jump ? t.heading() : lerpHeading(self.heading(), t.heading(), rotationDamping * dt);
    const float wantedHeight = aim.y + height;
    const float y = jump ? wantedHeight
                         : self.position().y + (wantedHeight - self.position().y) *
                                                   std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const glm::quat turn = glm::angleAxis(glm::radians(heading), glm::vec3(0, 1, 0));
    glm::vec3 position = aim - turn * glm::vec3(0, 0, 1) * distance;
    // The offset is horizontal, so 6 back and 2.5 up end 6.5 metres away.
    position.y = y;
    self.setPosition(position);
    self.lookAt(aim);
}

}  // namespace platform::vehicle
