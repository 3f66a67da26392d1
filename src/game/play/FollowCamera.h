// The level's third-person camera: it swings behind the vehicle with damping
// and offers three views, stepped through by the HUD's camera button.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <memory>

namespace game {

class FollowCamera : public platform::Component {
public:
    std::shared_ptr<platform::GameObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 3.0f;
    float heightDamping = 2.0f;
    int camMode = 0;
    int camCount = 0;

    FollowCamera();
    void OnCameraChange();

    void onStart() override;
    void onLateUpdate() override;

private:
    bool settled_ = false;
    // The heading the camera was turned to, for as long as its transform is as we left
    // it (its stamp): the next frame starts from it without reading it back.
    float heading_ = 0.0f;
    std::uint64_t turnedStamp_ = 0;
};

}  // namespace game
