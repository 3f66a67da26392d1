// Holding Tab (on a gamepad, the left shoulder button) shows the whole level from
// above with the car and the bay marked; letting go returns to the view the player
// chose. It sits on the level's camera after its FollowCamera: each frame the follow
// camera places the camera as usual, and while the key is held this takes the camera
// up above the lot (and gives the follow camera back its own place next frame, so the
// view returns without a swing).
#pragma once

#include "game/play/aids/DrivingAid.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>

namespace game {

class LevelOverview : public DrivingAid {
public:
    static inline platform::Instance<LevelOverview> instance;

    // Shown while the view is up (from the layout).
    std::shared_ptr<platform::GameObject> caption;

    LevelOverview();
    bool showing() const { return showing_; }

    void onCreate() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    struct Framing {
        glm::vec3 position;
        glm::quat rotation;
        float height;
    };
    std::optional<Framing> frame(const platform::vehicle::VehicleController& car) const;
    void show(bool on);
    void markCar(const platform::vehicle::VehicleController& car);
    void markBay();

    bool showing_ = false;
    glm::vec3 followPosition_{0.0f};
    glm::quat followRotation_ = glm::identity<glm::quat>();
    float farClip_ = 0.0f;
    std::shared_ptr<platform::GameObject> carMarker_, bayMarker_;
    tweeny::tween<float> pulse_;
    double pulsed_ = 0.0;
};

}  // namespace game
