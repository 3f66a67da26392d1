// A synthetic parking course, as plain data: a lot with painted bays, barriers, cones,
// boom-gate hurdles, a turntable, a speed zone, trees and buildings, parked cars of
// every style and the player's car. No GL: DemoCourse draws it straight through the
// Renderer, ComponentCourse builds it as a scene of components, and the two are
// compared pixel by pixel.
#pragma once

#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace demo {

using MeshPtr = std::shared_ptr<const platform::render::MeshData>;

struct StaticPiece {
    std::string name;
    MeshPtr mesh;
    glm::mat4 model{1.0f};
    int minQuality = 0;
    bool castsShadow = true;
    MeshPtr shadowProxy{};  // empty mesh: casts nothing
};

// Where the moving things are at time t (seconds).
struct CoursePoses {
    static glm::mat4 cone(const glm::vec3& position, std::size_t index);
    static glm::mat4 hurdleArm(const glm::vec3& post, std::size_t index, float t);
    static glm::mat4 turntable(float t);
    static glm::mat4 target();
    static float targetAlpha(float t);
    static glm::mat4 car(float t);
    static float wheelSpin(float t);  // radians about the hub's x axis
    // The follow camera: eye and the point it looks at.
    static glm::vec3 eye(float t);
    static glm::vec3 look(float t);
};

struct CoursePlan {
    std::vector<StaticPiece> statics;
    std::size_t staticObjects = 0;  // a parked car is one object of five pieces

    MeshPtr cone, boomArm, turntable, target, playerBody, playerShadow, playerWheel;
    std::array<glm::vec3, 4> playerWheels{};
    std::vector<glm::vec3> cones;
    std::vector<glm::vec3> hurdles;  // post positions

    static constexpr float kFovY = 58.0f;  // degrees
    static constexpr float kNearClip = 0.2f;
    static glm::vec3 lightDirection();

    static CoursePlan build();
};

}  // namespace demo
