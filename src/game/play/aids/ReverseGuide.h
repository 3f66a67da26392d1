// In reverse, the paths the rear wheels will take at the current steering angle,
// drawn on the ground behind the car as a reversing camera shows them: red up to
// 0.5 m behind the bumper, yellow to 1.5 m, green to 3.5 m, with a bar across at
// the end of each.
#pragma once

#include "game/play/aids/DrivingAid.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"

#include <glm/vec2.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace platform::vehicle {
struct CarDef;
}

namespace game {

class ReverseGuide : public DrivingAid {
public:
    static constexpr std::array<float, 3> kBands{0.5f, 1.5f, 3.5f};  // metres behind the bumper
    static constexpr float kSteerStep = 0.01f;  // radians between the prepared shapes

    // The left and right rear wheel's path in the car's frame (x left, z forward, on the
    // ground), from beside the bumper to kBands.back() behind it, at a steering angle
    // (radians, positive to the right), in `samples` points each.
    static std::array<std::vector<glm::vec2>, 2> wheelPaths(const platform::vehicle::CarDef& car,
                                                            float steer, int samples);
    // The lines for a steering step (kSteerStep radians each), in the car's frame.
    static platform::render::MeshData shape(const platform::vehicle::CarDef& car, int step);

    ReverseGuide();
    // Whether the lines are on the ground now.
    bool showing() const;

    void onLateUpdate() override;

private:
    std::shared_ptr<const platform::render::MeshData> shapeFor(const platform::vehicle::CarDef& car,
                                                               int step);

    std::shared_ptr<platform::GameObject> lines_;  // a child of the car
    std::shared_ptr<platform::render::MeshRenderer> renderer_;
    std::optional<int> shownStep_;  // the steering step of the lines on the ground
};

}  // namespace game
