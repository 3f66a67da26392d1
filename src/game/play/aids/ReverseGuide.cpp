#include "game/play/aids/ReverseGuide.h"

#include "game/state/Keys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

namespace game {

using namespace platform;

namespace {

constexpr std::array<glm::vec4, 3> kBandColors{glm::vec4(0.96f, 0.26f, 0.24f, 1.0f),
                                               glm::vec4(1.0f, 0.84f, 0.2f, 1.0f),
                                               glm::vec4(0.3f, 0.9f, 0.42f, 1.0f)};
constexpr float kLineWidth = 0.07f;  // metres
constexpr float kLift = 0.03f;       // above the ground, clear of the paint
constexpr int kSamples = 36;

struct RearAxle {
    float z = 0.0f;          // in the car's frame
    float halfTrack = 0.8f;  // metres from the middle to each rear wheel
    float wheelbase = 2.5f;
};

RearAxle rearAxleOf(const vehicle::CarDef& car) {
    RearAxle axle;
    float front = std::numeric_limits<float>::lowest();
    float rear = std::numeric_limits<float>::max();
    for (const vehicle::WheelDef& w : car.wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    for (const vehicle::WheelDef& w : car.wheels)
        if (w.position.z == rear) axle.halfTrack = std::fabs(w.position.x);
    axle.z = rear;
    axle.wheelbase = std::max(front - rear, 0.5f);
    return axle;
}

// A flat quad on the ground, facing up whichever way its corners run. Written straight
// into the mesh, on the ground plane's two coordinates: shapes are made while the car
// backs up and steers, 73 quads each. The caller sets the bounds once at the end.
void quad(render::MeshData& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d,
          const glm::vec4& color) {
    std::array<glm::vec2, 4> p{a, b, c, d};
    const glm::vec2 ab = p[1] - p[0], ac = p[2] - p[0];
    if (ab.y * ac.x - ab.x * ac.y < 0.0f) std::reverse(p.begin(), p.end());
    // The polygon's normal by Newell's sums, which on level ground is all height.
    float up = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2& from = p[i];
        const glm::vec2& to = p[(i + 1) % p.size()];
        up += (from.y - to.y) * (from.x + to.x);
    }
    if (!(std::fabs(up) > 1e-12f)) return;  // a sliver with no area
    const glm::vec3 normal(0.0f, up > 0.0f ? 1.0f : -1.0f, 0.0f);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const glm::vec2& corner : p)
        mesh.vertices.push_back({glm::vec3(corner.x, kLift, corner.y), normal, color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(base + i);
}

// The shapes made so far, kept by the engine so that a level started over (the same car
// again, as a rule) does not make them all again: one car's at a time, about 14 KB a
// steering step, under 2 MB with the wheel turned through its whole range.
struct GuideShapes {
    std::array<float, 4> car{};  // what a shape depends on: the rear axle and the bumper
    std::map<int, std::shared_ptr<const render::MeshData>> byStep;
};

glm::vec2 across(glm::vec2 along) {
    const float length = glm::length(along);
    return length > 1e-6f ? glm::vec2(along.y, -along.x) / length : glm::vec2(1, 0);
}

}  // namespace

ReverseGuide::ReverseGuide() : DrivingAid(keys::GuideLinesOff) {
}

std::array<std::vector<glm::vec2>, 2> ReverseGuide::wheelPaths(const vehicle::CarDef& car,
                                                               float steer, int samples) {
    const RearAxle axle = rearAxleOf(car);
    const float bumper = car.chassisCenter.z - car.chassisHalfExtents.z;
    const float start = std::max(axle.z - bumper, 0.0f);  // axle travel to the bumper's line
    // Curvature of the rear axle's path, positive turning right (towards -x).
    const float k = std::tan(std::clamp(steer, -1.4f, 1.4f)) / axle.wheelbase;
    std::array<std::vector<glm::vec2>, 2> paths;
    const float sides[2] = {axle.halfTrack, -axle.halfTrack};
    for (int side = 0; side < 2; ++side) {
        const float x = sides[side];
        for (int i = 0; i < samples; ++i) {
            const float back =
                start + kBands.back() * static_cast<float>(i) / static_cast<float>(samples - 1);
            const float s = -back;  // backwards along the path
            glm::vec2 p;
            if (std::fabs(k) < 1e-4f) {
                p = {x, axle.z + s};
            } else {
                // Round the turning centre on the rear axle's line, 1/k to the right.
                const float r = 1.0f / k + x;
                p = glm::vec2(-1.0f / k, axle.z) + r * glm::vec2(std::cos(k * s), std::sin(k * s));
            }
            paths[static_cast<std::size_t>(side)].push_back(p);
        }
    }
    return paths;
}

std::shared_ptr<const render::MeshData> ReverseGuide::shapeFor(const vehicle::CarDef& car,
                                                               int step) {
    auto& cache = engine().services().state<GuideShapes>();
    const RearAxle axle = rearAxleOf(car);
    const std::array<float, 4> key{axle.z, axle.halfTrack, axle.wheelbase,
                                   car.chassisCenter.z - car.chassisHalfExtents.z};
    if (cache.car != key) {
        cache.car = key;
        cache.byStep.clear();
    }
    auto& shape = cache.byStep[step];
    if (shape) return shape;
    const auto paths = wheelPaths(car, static_cast<float>(step) * kSteerStep, kSamples);
    render::MeshData mesh;
    constexpr std::size_t kQuads = 2 * (kSamples - 1) + kBands.size();
    mesh.vertices.reserve(4 * kQuads);
    mesh.indices.reserve(6 * kQuads);
    const float stride = kBands.back() / static_cast<float>(kSamples - 1);
    auto bandOf = [&](float behind) {
        std::size_t band = 0;
        while (band + 1 < kBands.size() && behind > kBands[band])
            ++band;
        return band;
    };
    for (const auto& path : paths) {
        for (int i = 0; i + 1 < kSamples; ++i) {
            const glm::vec2 a = path[static_cast<std::size_t>(i)];
            const glm::vec2 b = path[static_cast<std::size_t>(i + 1)];
            const glm::vec2 side = across(b - a) * (kLineWidth * 0.5f);
            const float behind = (static_cast<float>(i) + 0.5f) * stride;
            quad(mesh, a + side, a - side, b - side, b + side, kBandColors[bandOf(behind)]);
        }
    }
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        const int i = static_cast<int>(std::lround(kBands[band] / stride));
        const std::size_t at = static_cast<std::size_t>(std::clamp(i, 1, kSamples - 1));
        const glm::vec2 left = paths[0][at], right = paths[1][at];
        const glm::vec2 along = (paths[0][at - 1] - left) * (kLineWidth / stride);
        quad(mesh, left, right, right + along, left + along, kBandColors[band]);
    }
    if (!mesh.vertices.empty()) {
        glm::vec3 low = mesh.vertices.front().position, high = low;
        for (const render::Vertex& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        mesh.bounds = {low, high};
    }
    shape = std::make_shared<const render::MeshData>(std::move(mesh));
    return shape;
}

bool ReverseGuide::showing() const {
    return renderer_ && lines_ && lines_->activeSelf();
}

void ReverseGuide::onLateUpdate() {
    vehicle::VehicleController* car = workingFor();
    const bool reversing = car && car->gear() == int(vehicle::Gear::Reverse);
    if (!reversing) {
        if (lines_ && lines_->activeSelf()) lines_->setActive(false);
        return;
    }
    if (!lines_ || !lines_->alive() || lines_->parent() != &car->gameObject()) {
        // The last child of the car: its first stays the reversing lights.
        lines_ = scene().create("guideLines", &car->gameObject());
        renderer_ =
            lines_->add<render::MeshRenderer>(render::MeshRendererDef{.castsShadow = false});
    }
    const vehicle::CarDef& def = car->car()->def();
    const int step = static_cast<int>(std::lround(car->car()->steerAngle() / kSteerStep));
    renderer_->setMesh(shapeFor(def, step));
    if (!lines_->activeSelf()) lines_->setActive(true);
}

}  // namespace game
