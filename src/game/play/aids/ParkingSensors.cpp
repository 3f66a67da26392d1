#include "game/play/aids/ParkingSensors.h"

#include "game/state/Keys.h"
#include "game/state/Tags.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Color.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

namespace {

// From the far end of the range in: the gap below which one more bar lights.
constexpr std::array<float, ParkingSensors::kBars> kBarGaps{1.5f, 1.0f, 0.6f, 0.3f};
constexpr std::array<ui::Color, ParkingSensors::kBars> kBarColors{
    ui::palette::green, ui::palette::yellow, ui::palette::orange, ui::palette::red};
const ui::Color kUnlit{1.0f, 1.0f, 1.0f, 0.18f};

constexpr float kSolidGap = 0.3f;     // metres: the beeps run together from here in
constexpr float kBeepLength = 0.09f;  // seconds, the clip's length
constexpr float kSlowest = 0.75f;     // seconds between beeps at the edge of the range
// Metres inside a bumper's face that still count as in front of it (a barrier the car
// has touched lies on the face).
constexpr float kFaceSlack = 0.02f;
// How far beside the car an obstacle still counts as in front of a bumper: its
// corner sensors see a little way round.
constexpr float kSideReach = 0.3f;

// Room for the collision margins and rounding between the bounds and the closest points.
constexpr float kReachSlack = 0.1f;

// Which bumpers a world box may hold a point ahead of, no further than the range from
// the car and no further to the side than the corner sensors see.
struct Reach {
    bool front = false;
    bool rear = false;
};
Reach reachOf(const physics::Bounds& bounds, const glm::vec3& carPosition, const glm::mat3& toCar,
              const glm::vec3& chassisCenter, const glm::vec3& half) {
    const glm::vec3 centre =
        toCar * ((bounds.min + bounds.max) * 0.5f - carPosition) - chassisCenter;
    const glm::vec3 extent = glm::vec3(glm::abs(toCar[0]) * (bounds.max.x - bounds.min.x) +
                                       glm::abs(toCar[1]) * (bounds.max.y - bounds.min.y) +
                                       glm::abs(toCar[2]) * (bounds.max.z - bounds.min.z)) *
                             0.5f;
    const glm::vec3 low = centre - extent;
    const glm::vec3 high = centre + extent;
    const float range = ParkingSensors::kRange + kReachSlack;
    if (low.x > half.x + kSideReach + kReachSlack || high.x < -half.x - kSideReach - kReachSlack)
        return {};
    if (low.y > half.y + range || high.y < -half.y - range) return {};
    return {high.z > half.z - kFaceSlack - kReachSlack && low.z < half.z + range,
            low.z < -half.z + kFaceSlack + kReachSlack && high.z > -half.z - range};
}

}  // namespace

ParkingSensors::ParkingSensors() : DrivingAid(keys::ParkSensorsOff) {
}

float ParkingSensors::beepInterval(float gap) {
    if (!std::isfinite(gap) || gap <= kSolidGap) return kBeepLength;
    const float t = std::clamp((gap - kSolidGap) / (kRange - kSolidGap), 0.0f, 1.0f);
    return kBeepLength + (kSlowest - kBeepLength) * t;
}

int ParkingSensors::barsAt(float gap) {
    if (!std::isfinite(gap)) return 0;
    int lit = 0;
    for (float edge : kBarGaps)
        if (gap < edge) ++lit;
    return lit;
}

void ParkingSensors::measure(const vehicle::VehicleController& car) {
    physics::PhysicsSystem* physics = physics::PhysicsSystem::find(*this);
    const vehicle::RaycastCar& built = *car.car();
    // Nothing moved since the last look (a frame without a physics step): same gaps.
    if (physics && measured_ && measured_->revision == physics->world().revision() &&
        measured_->body == built.body()) {
        return;
    }
    front_.reset();
    rear_.reset();
    measured_.reset();
    if (!physics) return;
    measured_ = Measured{physics->world().revision(), built.body()};
    const vehicle::CarDef& def = built.def();
    const physics::World& world = physics->world();
    const std::optional<physics::Bounds> carBounds = world.bounds(built.body());
    if (!carBounds) return;
    const physics::Pose pose = built.pose();
    const glm::quat toCar = glm::inverse(pose.rotation);
    const glm::mat3 toCarBasis = glm::mat3_cast(toCar);
    const glm::vec3 half = def.chassisHalfExtents;
    // Each bumper's gap is measured to a thin sensor on its face, rounded at its rim as
    // the chassis box is: whatever lies ahead of the face is as far from the sensor as
    // from the car, and where a barrier meets the face flat the gap is the same wherever
    // in that patch the closest points are taken, so nothing beside the car sways it.
    const float margin = world.margin(built.body()).value_or(0.0f);
    const auto sensor = [&](float side) {
        const glm::quat facing =
            side > 0.0f ? pose.rotation
                        : pose.rotation * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
        return physics::Face{
            .center = pose.position +
                      pose.rotation * (def.chassisCenter + glm::vec3(0, 0, side * half.z)),
            .rotation = facing,
            .halfSize = {half.x, half.y},
            .margin = margin};
    };
    const physics::Face frontFace = sensor(1.0f);
    const physics::Face rearFace = sensor(-1.0f);
    // A gap counts when the closest point lies ahead of the face, not beside the car,
    // within what the corner sensors see.
    const auto measureEnd = [&](const physics::Face& face, physics::BodyId body, float side,
                                std::optional<float>& end) {
        const std::optional<physics::Nearby> n = world.near(face, body, kRange);
        if (!n) return;
        const glm::vec3 local = toCar * (n->point - pose.position) - def.chassisCenter;
        if (std::fabs(local.x) > half.x + kSideReach || side * local.z <= half.z - kFaceSlack)
            return;
        if (!end || n->distance < *end) end = n->distance;
    };
    const glm::vec3 range(kRange);
    const auto obstacle = [&](physics::BodyId body) { return isObstacle(*physics, body); };
    for (const auto& [body, bounds] : nearby_.overlapping(
             world, {carBounds->min - range, carBounds->max + range}, built.body(), obstacle)) {
        const Reach reach = reachOf(bounds, pose.position, toCarBasis, def.chassisCenter, half);
        if (reach.front) measureEnd(frontFace, body, 1.0f, front_);
        if (reach.rear) measureEnd(rearFace, body, -1.0f, rear_);
    }
}

bool ParkingSensors::isObstacle(const physics::PhysicsSystem& physics, physics::BodyId body) {
    if (kindsOf_ != &physics.world()) {
        kinds_.clear();
        kindsOf_ = &physics.world();
    }
    if (body.index >= kinds_.size()) kinds_.resize(body.index + 1);
    Kind& kind = kinds_[body.index];
    if (kind.generation != body.generation) {
        const GameObject* other = physics.objectOf(body);
        kind = {body.generation,
                other && (other->hasTag(tags::Barrier) || other->hasTag(tags::Hurdle))};
    }
    return kind.obstacle;
}

void ParkingSensors::onUpdate() {
    vehicle::VehicleController* car = workingFor();
    const bool listening =
        car &&
        (car->gear() == int(vehicle::Gear::Drive) || car->gear() == int(vehicle::Gear::Reverse)) &&
        std::fabs(car->speedKmh()) < kMaxSpeed;
    if (!listening && !front_ && !rear_) {
        sinceBeep_ = kSlowest;  // nothing in range, nothing on show: no work
        return;
    }
    if (listening) {
        sinceReading_ += time().deltaTime;
        if (!measured_ || sinceReading_ >= kSamplePeriod) {
            sinceReading_ = 0.0f;
            measure(*car);
        }
    } else {
        front_.reset();
        rear_.reset();
        measured_.reset();
    }
    display(frontDisplay, front_, frontShown_);
    display(rearDisplay, rear_, rearShown_);
    if (panel) panel->setActive(front_ || rear_);
    sound(time().deltaTime);
}

void ParkingSensors::display(const EndDisplay& end, std::optional<float> gap, int& shown) const {
    // The gap in tenths of a metre, as the text shows it, and the bars: -1 for nothing
    // in range.
    const int lit = gap ? barsAt(*gap) : 0;
    const int look = gap ? static_cast<int>(std::lround(*gap * 10.0f)) * (kBars + 1) + lit : -1;
    if (look == shown) return;
    shown = look;
    // Every lit bar takes the colour of the closest of them.
    for (int i = 0; i < kBars; ++i)
        if (const auto& bar = end.bars[static_cast<std::size_t>(i)])
            bar->setColor(i < lit ? kBarColors[static_cast<std::size_t>(lit - 1)] : kUnlit);
    if (end.gap) end.gap->setText(gap ? fmt::format("{:.1f} m", *gap) : std::string("--"));
}

void ParkingSensors::sound(float dt) {
    const std::optional<float> nearest = front_ && rear_ ? std::optional(std::min(*front_, *rear_))
                                         : front_        ? front_
                                                         : rear_;
    if (!nearest) {
        sinceBeep_ = kSlowest;  // the first beep comes at once
        return;
    }
    sinceBeep_ += dt;
    if (sinceBeep_ < beepInterval(*nearest)) return;
    sinceBeep_ = 0.0f;
    const auto& beep = front_ && *front_ == *nearest ? frontBeep : rearBeep;
    if (beep) beep->play();
}

}  // namespace game
