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
#include <span>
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

// The lines' vertices, written quad by quad: four corners each, counter-clockwise seen
// from above, all facing up. A shape has a fixed number of quads, so its triangles are
// the same list every time (see quadIndices).
class QuadWriter {
public:
    explicit QuadWriter(render::MeshData& mesh) : mesh_(mesh) {}

    // Any four corners of a parallelogram on the ground, whichever way they run.
    void quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, const glm::vec4& color) {
        const glm::vec2 ab = b - a, ac = c - a;
        if (ab.y * ac.x - ab.x * ac.y < 0.0f)
            put({d, c, b, a}, color);
        else
            put({a, b, c, d}, color);
    }
    // A stretch of a wheel's line from a to b, kLineWidth wide: its corners run the right
    // way by construction. A stretch with no length stays a point, drawing nothing.
    void segment(glm::vec2 a, glm::vec2 b, const glm::vec4& color) {
        const glm::vec2 along = b - a;
        const float length = glm::length(along);
        const glm::vec2 side = length > 1e-6f
                                   ? glm::vec2(along.y, -along.x) * (kLineWidth * 0.5f / length)
                                   : glm::vec2(0.0f);
        put({a + side, a - side, b - side, b + side}, color);
    }

private:
    void put(const std::array<glm::vec2, 4>& corners, const glm::vec4& color) {
        constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
        for (const glm::vec2& corner : corners)
            mesh_.vertices.emplace_back(glm::vec3(corner.x, kLift, corner.y), kUp, color);
    }

    render::MeshData& mesh_;
};

// Two triangles for each of `quads` quads written by a QuadWriter.
std::vector<std::uint32_t> quadIndices(std::size_t quads) {
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * quads);
    for (std::uint32_t base = 0; base < 4 * quads; base += 4)
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + i);
    return indices;
}

// Both rear wheels' paths, from beside the bumper back, into left and right (as many
// points each). Both run round one turning centre, so the points come from turning one
// direction by a sample's angle at a time: no sine or cosine per point.
void tracePaths(const vehicle::CarDef& car, float steer, std::span<glm::vec2> left,
                std::span<glm::vec2> right) {
    const RearAxle axle = rearAxleOf(car);
    const float bumper = car.chassisCenter.z - car.chassisHalfExtents.z;
    const float start = std::max(axle.z - bumper, 0.0f);  // axle travel to the bumper's line
    const std::size_t samples = left.size();
    const float stride =
        samples > 1 ? ReverseGuide::kBands.back() / static_cast<float>(samples - 1) : 0.0f;
    // Curvature of the rear axle's path, positive turning right (towards -x).
    const float k = std::tan(std::clamp(steer, -1.4f, 1.4f)) / axle.wheelbase;
    if (std::fabs(k) < 1e-4f) {
        for (std::size_t i = 0; i < samples; ++i) {
            const float z = axle.z - (start + stride * static_cast<float>(i));
            left[i] = {axle.halfTrack, z};
            right[i] = {-axle.halfTrack, z};
        }
        return;
    }
    // Round the turning centre on the rear axle's line, 1/k to the right; backing up by
    // s turns the radius by -k s. In double: the radius can be hundreds of metres.
    const double radius = 1.0 / k;
    const glm::dvec2 centre(-radius, axle.z);
    const double first = -static_cast<double>(k) * start, turn = -static_cast<double>(k) * stride;
    glm::dvec2 direction(std::cos(first), std::sin(first));
    const glm::dvec2 step(std::cos(turn), std::sin(turn));
    for (std::size_t i = 0; i < samples; ++i) {
        left[i] = glm::vec2(centre + (radius + axle.halfTrack) * direction);
        right[i] = glm::vec2(centre + (radius - axle.halfTrack) * direction);
        direction = {direction.x * step.x - direction.y * step.y,
                     direction.x * step.y + direction.y * step.x};
    }
}

// The shapes made so far, kept by the engine so that a level started over (the same car
// again, as a rule) does not make them all again: one car's at a time, about 14 KB a
// steering step, under 2 MB with the wheel turned through its whole range.
struct GuideShapes {
    std::array<float, 4> car{};  // what a shape depends on: the rear axle and the bumper
    std::map<int, std::shared_ptr<const render::MeshData>> byStep;
};

}  // namespace

ReverseGuide::ReverseGuide() : DrivingAid(keys::GuideLinesOff) {
}

std::array<std::vector<glm::vec2>, 2> ReverseGuide::wheelPaths(const vehicle::CarDef& car,
                                                               float steer, int samples) {
    const auto n = static_cast<std::size_t>(std::max(samples, 0));
    std::array<std::vector<glm::vec2>, 2> paths{std::vector<glm::vec2>(n),
                                                std::vector<glm::vec2>(n)};
    tracePaths(car, steer, paths[0], paths[1]);
    return paths;
}

render::MeshData ReverseGuide::shape(const vehicle::CarDef& car, int step) {
    std::array<std::array<glm::vec2, kSamples>, 2> paths;
    tracePaths(car, static_cast<float>(step) * kSteerStep, paths[0], paths[1]);
    // A stretch of line between each two samples of a path, and a bar across at each band.
    constexpr std::size_t kQuads = 2 * (kSamples - 1) + kBands.size();
    render::MeshData mesh;
    mesh.vertices.reserve(4 * kQuads);
    QuadWriter lines(mesh);
    const float stride = kBands.back() / static_cast<float>(kSamples - 1);
    for (const auto& path : paths) {
        std::size_t band = 0;
        for (std::size_t i = 0; i + 1 < kSamples; ++i) {
            const float behind = (static_cast<float>(i) + 0.5f) * stride;
            while (band + 1 < kBands.size() && behind > kBands[band])
                ++band;
            lines.segment(path[i], path[i + 1], kBandColors[band]);
        }
    }
    for (std::size_t band = 0; band < kBands.size(); ++band) {
        const int i = static_cast<int>(std::lround(kBands[band] / stride));
        const std::size_t at = static_cast<std::size_t>(std::clamp(i, 1, kSamples - 1));
        const glm::vec2 left = paths[0][at], right = paths[1][at];
        const glm::vec2 along = (paths[0][at - 1] - left) * (kLineWidth / stride);
        lines.quad(left, right, right + along, left + along, kBandColors[band]);
    }
    static const std::vector<std::uint32_t> kIndices = quadIndices(kQuads);
    mesh.indices = kIndices;
    // Round the paths, as far out as a line's half width or a bar's width reaches.
    glm::vec2 low = paths[0].front(), high = low;
    for (const auto& path : paths)
        for (const glm::vec2& p : path) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    mesh.bounds = {glm::vec3(low.x - kLineWidth, kLift, low.y - kLineWidth),
                   glm::vec3(high.x + kLineWidth, kLift, high.y + kLineWidth)};
    return mesh;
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
    auto& made = cache.byStep[step];
    if (!made) made = std::make_shared<const render::MeshData>(shape(car, step));
    return made;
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
        shownStep_.reset();
    }
    // The lines are for this car: they change with its steering step alone.
    const int step = static_cast<int>(std::lround(car->car()->steerAngle() / kSteerStep));
    if (step != shownStep_) {
        renderer_->setMesh(shapeFor(car->car()->def(), step));
        shownStep_ = step;
    }
    if (!lines_->activeSelf()) lines_->setActive(true);
}

}  // namespace game
