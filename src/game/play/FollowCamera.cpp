#include "game/play/FollowCamera.h"

#include "game/play/GameManager.h"
#include "platform/core/Time.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

struct View {
    float distance, height;
};
constexpr View kViews[3] = {{0.5f, 8.0f}, {1.5f, 6.0f}, {2.5f, 4.0f}};

// Interpolates angles in degrees the short way round; t is clamped to 0..1.
float lerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

FollowCamera::FollowCamera() {
    operation("OnCameraChange", [this] { OnCameraChange(); });
}

void FollowCamera::onStart() {
    if (GameManager::instance.alive() && GameManager::instance->vehicle)
        target = GameManager::instance->vehicle;
}

void FollowCamera::onLateUpdate() {
    if (!target) return;
    const Transform& t = target->transform();
    const glm::vec3 targetPosition = t.position();
    const float dt = time().deltaTime;
    const float wantedAngle = t.heading();
    const float wantedHeight = targetPosition.y + height;
    Transform& self = transform();
    const glm::vec3 from = self.position();
    // The first frame starts behind the target instead of swinging in from where the
    // layout left the camera.
    const float angleWeight = settled_ ? rotationDamping * dt : 1.0f;
    const float heightWeight = settled_ ? std::clamp(heightDamping * dt, 0.0f, 1.0f) : 1.0f;
    settled_ = true;
    const float current = self.changeStamp() == turnedStamp_ ? heading_ : self.heading();
    float angle = lerpAngle(current, wantedAngle, angleWeight);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    const float y = from.y + (wantedHeight - from.y) * heightWeight;
    const glm::quat heading = glm::angleAxis(glm::radians(angle), glm::vec3(0, 1, 0));
    glm::vec3 position = targetPosition - heading * glm::vec3(0, 0, 1) * distance;
    position.y = y;
    // Placed and turned towards the target in one change of the transform.
    // The look from there to the target is along the heading, so the camera's new
    // heading is the angle itself.
    const glm::vec3 look = targetPosition - position;
    if (glm::dot(look, look) < 1e-12f) {
        self.setPosition(position);
        return;
    }
    self.setPositionAndRotation(position,
                                glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
    heading_ = angle;
    turnedStamp_ = self.changeStamp();
}

void FollowCamera::OnCameraChange() {
    camCount = camCount + 1 >= 3 ? 0 : camCount + 1;
    camMode = camCount;
    distance = kViews[camMode].distance;
    height = kViews[camMode].height;
}

}  // namespace game
