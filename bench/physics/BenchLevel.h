// The level-sized world both physics benchmarks build: 207 static boxes (the ground,
// barriers and cones on a grid), kinematic movers sliding to and fro, trigger zones,
// and room in the middle for a car driving circles.
#pragma once

#include <glm/vec3.hpp>

#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

constexpr float kStep = 0.02f;
constexpr int kStaticBodies = 207;  // the ground and 206 barriers and cones
constexpr int kMovers = 6;

struct Box {
    glm::vec3 position;
    glm::vec3 halfExtents;
};

// Barriers and cones on a grid, leaving the middle free for the car.
inline std::vector<Box> levelBoxes() {
    std::vector<Box> boxes{{{0, -0.5f, 0}, {150, 0.5f, 150}}};
    for (int i = 0; boxes.size() < std::size_t(kStaticBodies); ++i) {
        const float x = float(i % 17 - 8) * 7.0f;
        const float z = float(i / 17 - 8) * 7.0f;
        if (std::hypot(x, z) < 15.0f) continue;
        const float size = 0.3f + float(i % 5) * 0.4f;
        boxes.push_back({{x, size, z}, {size, size, 0.3f + float(i % 3) * 0.5f}});
    }
    return boxes;
}

inline glm::vec3 moverPosition(int mover, int frame) {
    const float phase = float(frame) * kStep + float(mover);
    return {40.0f * std::cos(float(mover)), 0.5f,
            40.0f * std::sin(float(mover)) + 3.0f * std::sin(phase)};
}

// A parking spot on the car's circle, two speed zones and a turntable zone elsewhere.
inline constexpr glm::vec3 kZones[] = {{-0.4f, 1, 10.4f}, {30, 1, 0}, {-30, 1, 0}, {0, 1, -30}};
inline constexpr glm::vec3 kZoneHalfExtents{2, 1, 3};
inline constexpr glm::vec3 kMoverHalfExtents{2, 0.5f, 0.2f};
inline constexpr glm::vec3 kCarStart{5, 0, 5};

}  // namespace bench
