/*
 * Gives the view matrix from the camera object's pose and picks the camera a scene draws through.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform::render {

void Camera::setFarClipDistance(float distance) {
    // With a near plane of 0.1, a request for 0 gives 0.2.
    far_ = std::max(distance, nearClip * 2.0f);
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAt(eye, eye + t.forward(), t.up());
}

Camera* Camera::mainOf(const Scene& scene) {
    // Stays null when the scene has no active camera.
    Camera* first = nullptr;
    for (Camera* c : scene.componentsOf<Camera>(false)) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->main) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace platform::render
