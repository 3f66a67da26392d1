/*
 * Advances one angle per frame and derives the whole camera pose from it, after the ordinary
 * updates.
 */
#include "game/menus/OrbitCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game {

void OrbitCamera::onLateUpdate() {
    // Wrapping at 360 keeps the float small and leaves the sine unchanged; at speed 6 a round or a
    // full swing takes 60 s.
    travelled_ = std::fmod(travelled_ + speed * time().unscaledDeltaTime, 360.0f);
    place();
}

float OrbitCamera::currentAngle() const {
    if (sweep <= 0.0f) return angle + travelled_;
    // Along the arc: slow at its ends, like a pendulum.
    return angle + sweep * std::sin(glm::radians(travelled_));
}

void OrbitCamera::place() {
    const float a = glm::radians(currentAngle());
    auto& t = transform();
    t.setPosition(centre + glm::vec3(std::sin(a) * radius, height, std::cos(a) * radius));
    t.lookAt(centre + glm::vec3(0.0f, lookHeight, 0.0f));
    // Must follow lookAt, whose rotation it turns about the vertical axis.
    if (lead != 0.0f)
        t.setRotation(glm::angleAxis(glm::radians(lead), glm::vec3(0, 1, 0)) * t.rotation());
}

}  // namespace game
