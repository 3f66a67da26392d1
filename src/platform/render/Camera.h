// The eye of a scene. It looks along its object's +Z axis; the far clip distance
// is the game's view-distance setting. A scene draws through its main camera: the
// first active camera marked main, else the first active camera.
#pragma once

#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>

namespace platform {
class Scene;
}

namespace platform::render {

struct CameraDef {
    float fovY = 60.0f;  // degrees, vertical
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    bool main = true;
};

class Camera : public Component {
public:
    explicit Camera(CameraDef def = {})
        : fovY(def.fovY), nearClip(def.nearClip), main(def.main), far_(def.farClip) {}

    float fovY;
    float nearClip;
    bool main;

    float farClipDistance() const { return far_; }
    // Kept above the near plane.
    void setFarClipDistance(float distance);

    glm::mat4 view() const;

    static Camera* mainOf(const Scene& scene);

private:
    float far_;
};

}  // namespace platform::render
