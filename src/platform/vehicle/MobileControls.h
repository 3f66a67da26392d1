// The on-screen driving controls: steering arrows or a steering wheel at the bottom
// left, brake and gas pedals at the bottom right. Every frame the set shows the
// steering of the current mode (VehicleController::settings(engine).mode): Buttons, the two
// arrows; SteeringWheel, the wheel; Tilt (and Joystick), neither. The pedals always
// show. The player's vehicle reads the set through `instance`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"

#include <array>
#include <memory>

namespace platform {
class Scene;
namespace ui {
class Button;
}
}  // namespace platform

namespace platform::vehicle {

class SteeringWheel;
struct VehicleSettings;

class MobileControls : public Component {
public:
    // The set registered last (when it was created).
    static inline Instance<MobileControls> instance;

    std::shared_ptr<GameObject> leftArrow;
    std::shared_ptr<GameObject> rightArrow;
    std::shared_ptr<GameObject> steeringWheel;  // carries a SteeringWheel
    std::shared_ptr<GameObject> gasPedal;
    std::shared_ptr<GameObject> brakePedal;

    // Lays the set out in a UI parent (a canvas or a node filling it) and returns the
    // object that holds it, with this component on it. Its children are the control
    // buttons, named after the fields above; each scales about its outer corner, so a
    // bigger dashboard setting grows them towards the middle of the screen.
    static std::shared_ptr<GameObject> build(Scene& scene, GameObject& uiParent);

    // What the player holds now. A control counts only while it is shown and every
    // canvas group above it lets it take input.
    bool leftHeld() const;
    bool rightHeld() const;
    bool gasHeld() const;
    bool brakeHeld() const;
    // The steering wheel's steer, -1..1 (0 while it is hidden).
    float wheelSteer() const;

    void onCreate() override;
    void onUpdate() override;

    // Shows the steering of the current mode; onUpdate does this every frame.
    void showCurrentMode();

private:
    // A control's button, found once for its object: the controls are asked every
    // physics step. The object is held so that its address stays its own.
    struct FoundButton {
        std::shared_ptr<GameObject> object;
        std::shared_ptr<ui::Button> button;
    };
    bool held(const std::shared_ptr<GameObject>& object, FoundButton& found) const;
    mutable std::array<FoundButton, 4> buttons_;  // left, right, gas, brake
    // The engine's settings record, asked every frame; it lasts as long as the engine,
    // and a component never changes engines.
    VehicleSettings* settings_ = nullptr;
};

}  // namespace platform::vehicle
