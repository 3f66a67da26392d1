// On the player's vehicle: sizes the third-person camera to the vehicle, and
// referees the level. Barriers count collisions and fail the level at the
// allowance of the expertise; a hurdle fails it at once (after a one-time
// explanation); resting in the parking bay, the whole car within its lines, for
// 2.5 s completes it; a turning platform carries the vehicle while it stays on it,
// for at most 4 s. The outcome flags on the HUD are raised after delays; the HUD
// turns them into the outcome.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <memory>

namespace game {

class UIManager;

class CameraConfig : public platform::Component {
public:
    static constexpr float kParkingFillRate = 0.4f;  // per second: 2.5 s to park

    bool automatic = true;
    float distance = 10.0f;
    float height = 5.0f;
    // Element 0: the normal look of a barrier or hurdle; element 1: its hit look.
    std::array<platform::render::Material, 2> material;
    std::shared_ptr<platform::GameObject> temp;

    CameraConfig();

    // The largest half-extent of the union of the visible bounds of the object and
    // its active descendants (trail and particle renderers left out); 0 without any.
    static float MaxBoundsExtent(platform::Transform& root);
    // Copies distance and height to the active player camera, if any.
    void SetCameraSettings();

    void UnParent();
    void OnComplete();
    void OnFailed();
    void EndGame();
    platform::Routine<> OnMaterialChange();

    void onActivate() override;
    void onTriggerEnter(const platform::Contact& contact) override;
    void onTriggerStay(const platform::Contact& contact) override;
    void onTriggerExit(const platform::Contact& contact) override;
    void onCollisionEnter(const platform::Contact& contact) override;

private:
    void sizeCamera();
    static void leaveBay(UIManager& hud);
    void hideControls();
    void paint(platform::GameObject* object, int look);
    void freeze();
};

}  // namespace game
