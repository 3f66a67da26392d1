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
constexpr float kProbeDepth = 0.02f;  // metres: the probe is a thin slab at the bumper
// How far beside the car an obstacle still counts as in front of a bumper: its
// corner sensors see a little way round.
constexpr float kSideReach = 0.3f;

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

std::optional<float> ParkingSensors::gapAt(const vehicle::VehicleController& car,
                                           bool front) const {
    physics::PhysicsSystem* physics = physics::PhysicsSystem::find(*this);
    if (!physics) return std::nullopt;
    const vehicle::RaycastCar& built = *car.car();
    const vehicle::CarDef& def = built.def();
    const physics::Pose pose = built.pose();
    const float way = front ? 1.0f : -1.0f;
    // A slab over the bumper's face, inside the body, as wide and nearly as high.
    const glm::vec3 face =
        def.chassisCenter + glm::vec3(0, 0, way * (def.chassisHalfExtents.z - kProbeDepth));
    const physics::Pose probe{pose.position + pose.rotation * face, pose.rotation};
    const physics::BoxShapeDef slab{
        .halfExtents = {def.chassisHalfExtents.x, def.chassisHalfExtents.y * 0.8f, kProbeDepth}};
    const glm::quat toCar = glm::inverse(pose.rotation);
    std::optional<float> nearest;
    for (const physics::Nearby& n : physics->world().near(slab, probe, kRange, built.body())) {
        const GameObject* other = physics->objectOf(n.body);
        if (!other || !(other->hasTag(tags::Barrier) || other->hasTag(tags::Hurdle))) continue;
        // Only what lies ahead of this bumper, not beside the car.
        const glm::vec3 local = toCar * (n.point - probe.position);
        if (way * local.z < -kProbeDepth) continue;
        if (std::fabs(local.x) > def.chassisHalfExtents.x + kSideReach) continue;
        if (!nearest || n.distance < *nearest) nearest = n.distance;
    }
    return nearest;
}

void ParkingSensors::onUpdate() {
    vehicle::VehicleController* car = workingFor();
    const bool listening =
        car &&
        (car->gear() == int(vehicle::Gear::Drive) || car->gear() == int(vehicle::Gear::Reverse)) &&
        std::fabs(car->speedKmh()) < kMaxSpeed;
    front_ = listening ? gapAt(*car, true) : std::nullopt;
    rear_ = listening ? gapAt(*car, false) : std::nullopt;
    display(frontDisplay, front_);
    display(rearDisplay, rear_);
    if (panel) panel->setActive(front_ || rear_);
    sound(time().deltaTime);
}

void ParkingSensors::display(const EndDisplay& end, std::optional<float> gap) const {
    const int lit = gap ? barsAt(*gap) : 0;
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
    if (!nearest || !beep) {
        sinceBeep_ = kSlowest;  // the first beep comes at once
        return;
    }
    sinceBeep_ += dt;
    if (sinceBeep_ < beepInterval(*nearest)) return;
    sinceBeep_ = 0.0f;
    // The front sounds a little higher than the rear.
    beep->setPitch(front_ && *front_ == *nearest ? 1.0f : 0.84f);
    beep->play();
}

}  // namespace game
