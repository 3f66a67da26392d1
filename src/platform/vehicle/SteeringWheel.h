// The on-screen steering wheel: dragged round by a finger or the mouse, it turns up to
// maxAngle either way and springs back to straight when let go.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

#include <glm/vec2.hpp>

#include <optional>

namespace platform::vehicle {

struct SteeringWheelDef {
    float maxAngle = 270.0f;     // degrees to full lock, either way
    float returnSpeed = 720.0f;  // degrees per second of real time once let go
    ui::Color rim = ui::palette::ink;
    ui::Color accent = ui::palette::orange;
};

class SteeringWheel : public ui::Graphic, public ui::PointerTarget {
public:
    explicit SteeringWheel(const SteeringWheelDef& def = {}) : def_(def) {}

    // Degrees, positive clockwise (to the right).
    float angle() const { return angle_; }
    // -1 (full left) .. 1 (full right).
    float steer() const;
    bool held() const { return pointer_.has_value(); }

    void onPointerDown(int pointer, glm::vec2 position) override;
    void onPointerDrag(int pointer, glm::vec2 position) override;
    void onPointerUp(int pointer, glm::vec2 position, bool inside) override;
    void onUpdate() override;
    void onDeactivate() override;
    void draw(ui::Painter& painter, const ui::DrawContext& context) override;

private:
    // The pointer's angle round the wheel's centre, radians clockwise on screen; nothing
    // too close to the centre, where the angle means nothing.
    std::optional<float> angleAt(glm::vec2 position) const;

    SteeringWheelDef def_;
    float angle_ = 0.0f;
    std::optional<int> pointer_;
    std::optional<float> grab_;  // the pointer's last angle, radians
};

}  // namespace platform::vehicle
