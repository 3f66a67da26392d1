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

// Whether a world box may hold a point ahead of either bumper, no further than the
// range from the car and no further to the side than the corner sensors see.
bool withinReach(const physics::Bounds& bounds, const glm::vec3& carPosition,
                 const glm::mat3& toCar, const glm::vec3& chassisCenter, const glm::vec3& half) {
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
        return false;
    if (low.y > half.y + range || high.y < -half.y - range) return false;
    const bool front = high.z > half.z - kFaceSlack - kReachSlack && low.z < half.z + range;
    const bool rear = low.z < -half.z + kFaceSlack + kReachSlack && high.z > -half.z - range;
    return front || rear;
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
    const physics::Pose pose = built.pose();
    const glm::quat toCar = glm::inverse(pose.rotation);
    // One distance query of the car's own body: the closest point of anything ahead of
    // a bumper lies on that bumper's face, so its gap is the gap to the bumper. That
    // point lies in the body's bounds, so a body whose bounds miss both ends' reach
    // cannot count: it is left out before its shape is tested.
    const physics::World& world = physics->world();
    const glm::mat3 toCarBasis = glm::mat3_cast(toCar);
    const glm::vec3 half = def.chassisHalfExtents;
    const auto obstacle = [&](physics::BodyId body) {
        if (!isObstacle(*physics, body)) return false;
        const std::optional<physics::Bounds> bounds = world.bounds(body);
        return bounds && withinReach(*bounds, pose.position, toCarBasis, def.chassisCenter, half);
    };
    for (const physics::Nearby& n : physics->world().near(built.body(), kRange, obstacle)) {
        const glm::vec3 local = toCar * (n.point - pose.position) - def.chassisCenter;
        // Only what lies ahead of a bumper, not beside the car.
        if (std::fabs(local.x) > def.chassisHalfExtents.x + kSideReach) continue;
        std::optional<float>* end = local.z > def.chassisHalfExtents.z - kFaceSlack    ? &front_
                                    : local.z < -def.chassisHalfExtents.z + kFaceSlack ? &rear_
                                                                                       : nullptr;
        if (end && (!*end || n.distance < **end)) *end = n.distance;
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
