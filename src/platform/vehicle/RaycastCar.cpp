#include "platform/vehicle/RaycastCar.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/World.h"
#include "platform/vehicle/CarRaycaster.h"
#include "platform/vehicle/GroundedVehicle.h"

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace platform::vehicle {
namespace {

using physics::BodyId;
using physics::toBullet;
using physics::toGlm;

constexpr float kKmhPerMs = 3.6f;
constexpr float kTopSpeedBand = 2.0f;  // km/h over which the engine eases off
constexpr float kPedalDeadZone = 0.05f;
constexpr float kOverspeedBrakeShare = 0.25f;  // of brakeTorque, 10 km/h over the limit
// A held car's leftover sliding (m/s) that the hold removes outright; anything faster
// is left to the brakes.
constexpr float kHoldCorrection = 0.5f;

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}
bool nonNegative(float value) {
    return std::isfinite(value) && value >= 0.0f;
}
bool positive(const glm::vec3& v) {
    return positive(v.x) && positive(v.y) && positive(v.z);
}

std::string validate(const CarDef& def) {
    if (!finite(def.position)) return "position must be finite";
    if (!positive(def.mass)) return "mass must be positive";
    if (!positive(def.chassisHalfExtents)) return "chassisHalfExtents must be positive";
    if (!finite(def.chassisCenter) || !finite(def.centerOfMassOffset)) {
        return "chassisCenter and centerOfMassOffset must be finite";
    }
    if (def.wheels.size() < 3) return "a car needs at least three wheels";
    if (std::none_of(def.wheels.begin(), def.wheels.end(),
                     [](const WheelDef& w) { return w.driven; })) {
        return "no wheel is driven";
    }
    for (const WheelDef& wheel : def.wheels) {
        if (!finite(wheel.position)) return "wheel positions must be finite";
    }
    if (!positive(def.wheelRadius)) return "wheelRadius must be positive";
    if (!nonNegative(def.wheelWidth)) return "wheelWidth must not be negative";
    if (!positive(def.suspensionRestLength)) return "suspensionRestLength must be positive";
    if (!positive(def.suspensionStiffness)) return "suspensionStiffness must be positive";
    if (!nonNegative(def.suspensionDamping)) return "suspensionDamping must not be negative";
    if (!positive(def.frictionSlip)) return "frictionSlip must be positive";
    if (!(nonNegative(def.rollInfluence) && def.rollInfluence <= 1.0f)) {
        return "rollInfluence must be within 0..1";
    }
    if (!(nonNegative(def.maxSteerAngle) && def.maxSteerAngle < 1.4f)) {
        return "maxSteerAngle must be within 0..1.4 rad";
    }
    if (!positive(def.steerRate)) return "steerRate must be positive";
    if (!(nonNegative(def.fullSteerSpeed) && def.reducedSteerSpeed > def.fullSteerSpeed &&
          std::isfinite(def.reducedSteerSpeed))) {
        return "reducedSteerSpeed must be above fullSteerSpeed";
    }
    if (!(nonNegative(def.reducedSteerRatio) && def.reducedSteerRatio <= 1.0f)) {
        return "reducedSteerRatio must be within 0..1";
    }
    if (!nonNegative(def.engineTorque)) return "engineTorque must not be negative";
    if (!positive(def.maxSpeed)) return "maxSpeed must be positive";
    if (!(positive(def.reverseSpeedRatio) && def.reverseSpeedRatio <= 1.0f)) {
        return "reverseSpeedRatio must be within 0..1";
    }
    if (!nonNegative(def.brakeTorque) || !nonNegative(def.handbrakeTorque) ||
        !nonNegative(def.engineBrakeTorque)) {
        return "brake torques must not be negative";
    }
    if (!nonNegative(def.holdSpeed)) return "holdSpeed must not be negative";
    return {};
}

float clampUnit(float value, float low) {
    return std::isfinite(value) ? std::clamp(value, low, 1.0f) : 0.0f;
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

struct RaycastCar::Impl {
    // Runs the car inside World::step, right where Bullet updates its vehicles.
    struct Action : btActionInterface {
        explicit Action(Impl& impl) : owner(impl) {}
        void updateAction(btCollisionWorld*, btScalar dt) override { owner.update(float(dt)); }
        void debugDraw(btIDebugDraw*) override {}
        Impl& owner;
    };

    Impl(physics::World& w, const CarDef& d)
        : world(w),
          def(d),
          raycaster(w),
          action(*this),
          engineTorque(d.engineTorque),
          maxSpeed(d.maxSpeed) {}

    ~Impl() {
        if (actionAdded) world.bullet().removeAction(&action);
        world.destroy(chassis);
    }

    bool build();
    void update(float dt);
    float steerLimit(float absSpeed) const;
    float wheelSteer(std::size_t wheel, float angle) const;
    bool groundMoving() const;
    void holdToGround(btRigidBody& body, float dt);
    float speedKmh(const btRigidBody& body) const;
    void updateWheelPoses();

    // The chassis only while it is still the body our vehicle was built on.
    btRigidBody* chassisBody() const {
        btRigidBody* body = world.bulletBody(chassis);
        return body && vehicle && body == vehicle->getRigidBody() ? body : nullptr;
    }

    physics::World& world;
    CarDef def;
    CarRaycaster raycaster;
    Action action;
    std::unique_ptr<GroundedVehicle> vehicle;
    bool actionAdded = false;
    BodyId chassis;
    glm::vec3 centerOfMass{0.0f};  // in the car's frame
    float settledLength = 0.0f;    // suspension length at rest on flat ground

    CarControls controls;
    Gear gear = Gear::Drive;
    bool drivable = true;
    float engineTorque;
    float maxSpeed;
    float steer = 0.0f;  // radians, positive to the right
    bool held = false;   // braked at a stop; only the throttle releases it
    // The held car's ground as seen in the previous step, to extrapolate its motion.
    BodyId lastGround;
    btVector3 lastGroundVelocity{0, 0, 0};
    btVector3 lastGroundSpin{0, 0, 0};

    std::size_t drivenCount = 0;
    std::size_t handbrakeCount = 0;
    bool ackermann = false;
    float wheelbase = 0.0f;
    float rearAxleZ = 0.0f;

    std::vector<BodyId> ground;         // what each wheel stood on in the last step
    std::vector<WheelPose> wheelPoses;  // in the car's frame
};

bool RaycastCar::Impl::build() {
    const float gravity = float(world.bullet().getGravity().length());
    const float wheels = float(def.wheels.size());
    settledLength =
        def.suspensionRestLength - def.mass * gravity / (wheels * def.suspensionStiffness);
    if (settledLength < 0.1f * def.suspensionRestLength) {
        log::warn("vehicle: suspension too soft for the mass; it rests near full compression");
        settledLength = 0.1f * def.suspensionRestLength;
    }

    centerOfMass = def.chassisCenter + def.centerOfMassOffset;
    const glm::quat rotation = glm::length(def.rotation) > 1e-6f ? glm::normalize(def.rotation)
                                                                 : glm::identity<glm::quat>();
    physics::CompoundShapeDef shape;
    if (def.chassisShapes.empty()) {
        shape.children.push_back({
            .shape = physics::BoxShapeDef{.halfExtents = def.chassisHalfExtents},
            .position = def.chassisCenter,
        });
    } else {
        shape.children = def.chassisShapes;
    }
    for (physics::CompoundChildDef& child : shape.children)
        child.position -= centerOfMass;
    physics::BodyDef body{
        .type = physics::BodyType::Dynamic,
        .mass = def.mass,
        .position = def.position + rotation * centerOfMass,
        .rotation = rotation,
        .shape = std::move(shape),
        .friction = 0.3f,
        .restitution = 0.05f,
        .userData = def.userData,
    };
    chassis = world.create(body);
    btRigidBody* rigid = world.bulletBody(chassis);
    if (!rigid) return false;
    rigid->setDamping(0.02f, 0.1f);
    // Only a held car may sleep (update() keeps any other awake). Its velocity after
    // a step carries the suspension's answer to the next step's gravity, g * dt.
    rigid->setSleepingThresholds(0.3f, 0.2f);
    raycaster.setChassis(chassis);

    // Bullet's suspension constants are per kilogram of chassis.
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = def.suspensionStiffness / def.mass;
    tuning.m_suspensionCompression = def.suspensionDamping / def.mass;
    tuning.m_suspensionDamping = def.suspensionDamping / def.mass;
    tuning.m_maxSuspensionTravelCm = def.suspensionRestLength * 100.0f;
    tuning.m_frictionSlip = def.frictionSlip;
    tuning.m_maxSuspensionForce = 2.0f * def.mass * std::max(gravity, 9.81f);

    vehicle = std::make_unique<GroundedVehicle>(tuning, rigid, raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    for (const WheelDef& wheel : def.wheels) {
        const glm::vec3 mount =
            wheel.position + glm::vec3(0.0f, settledLength, 0.0f) - centerOfMass;
        btWheelInfo& info =
            vehicle->addWheel(toBullet(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                              def.suspensionRestLength, def.wheelRadius, tuning, wheel.steered);
        info.m_rollInfluence = def.rollInfluence;
        info.m_raycastInfo.m_suspensionLength = settledLength;
        if (wheel.driven) ++drivenCount;
        if (wheel.handbrake) ++handbrakeCount;
    }
    world.bullet().addAction(&action);
    actionAdded = true;

    // Ackermann needs a steered axle ahead of an unsteered one.
    float steeredZ = 0.0f;
    float fixedZ = 0.0f;
    int steered = 0;
    int fixed = 0;
    for (const WheelDef& wheel : def.wheels) {
        if (wheel.steered) {
            steeredZ += wheel.position.z;
            ++steered;
        } else {
            fixedZ += wheel.position.z;
            ++fixed;
        }
    }
    if (steered > 0 && fixed > 0) {
        rearAxleZ = fixedZ / float(fixed);
        wheelbase = steeredZ / float(steered) - rearAxleZ;
        ackermann = wheelbase > 0.1f;
    }

    ground.assign(def.wheels.size(), BodyId{});
    wheelPoses.resize(def.wheels.size());
    updateWheelPoses();
    return true;
}

float RaycastCar::Impl::speedKmh(const btRigidBody& body) const {
    btVector3 groundVelocity(0, 0, 0);
    int grounded = 0;
    // The wheels mostly stand on one body: it is looked up once for a run of them.
    std::optional<BodyId> lookedUp;
    const btRigidBody* under = nullptr;  // null too for still ground
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const btWheelInfo& wheel = vehicle->m_wheelInfo[i];
        if (!wheel.m_raycastInfo.m_isInContact) continue;
        ++grounded;
        const BodyId id = ground[std::size_t(i)];
        if (lookedUp != id) {
            under = world.bulletBody(id);
            lookedUp = id;
            // A static body never moves (a kinematic one carries Bullet's static flag
            // too): its velocity at the contact is zero, and the sum, which starts at
            // +0, is the same to the bit without it.
            if (under && under->isStaticObject() && !under->isKinematicObject()) under = nullptr;
        }
        if (under) {
            groundVelocity += under->getVelocityInLocalPoint(wheel.m_raycastInfo.m_contactPointWS -
                                                             under->getCenterOfMassPosition());
        }
    }
    if (grounded > 0) groundVelocity /= btScalar(grounded);
    const btVector3 forward = body.getWorldTransform().getBasis().getColumn(2);
    return float((body.getLinearVelocity() - groundVelocity).dot(forward)) * kKmhPerMs;
}

bool RaycastCar::Impl::groundMoving() const {
    for (BodyId id : ground) {
        const btRigidBody* under = world.bulletBody(id);
        if (under && under->isKinematicObject() &&
            (under->getLinearVelocity().length2() > 1e-8f ||
             under->getAngularVelocity().length2() > 1e-8f)) {
            return true;
        }
    }
    return false;
}

// Bullet's tyre friction reacts to sliding a step late and only removes part of it,
// so a braked car on a turning platform slides outwards by centimetres a second. A
// held car standing on one body is made to move exactly with it instead, as far as
// its tyres' grip allows (on still ground that simply removes any leftover creep).
void RaycastCar::Impl::holdToGround(btRigidBody& body, float dt) {
    BodyId under;
    btScalar load = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
        const btWheelInfo& wheel = vehicle->getWheelInfo(i);
        const BodyId id = raycaster.groundId(std::size_t(i));
        if (!wheel.m_raycastInfo.m_isInContact || id.isNull() || (i > 0 && id != under)) {
            lastGround = BodyId{};
            return;
        }
        under = id;
        load += wheel.m_wheelsSuspensionForce;
    }
    const btRigidBody* ground = world.bulletBody(under);
    if (!ground) return;

    // Where the ground carries the centre of mass by the end of the next step, its
    // motion extrapolated from the last two steps (a platform may be speeding up).
    btVector3 targetVelocity(0, 0, 0);
    btVector3 targetSpin(0, 0, 0);
    if (!ground->isStaticObject() || ground->isKinematicObject()) {
        btVector3 velocity = ground->getLinearVelocity();
        btVector3 spin = ground->getAngularVelocity();
        if (under == lastGround) {
            velocity += velocity - lastGroundVelocity;
            spin += spin - lastGroundSpin;
        }
        lastGround = under;
        lastGroundVelocity = ground->getLinearVelocity();
        lastGroundSpin = ground->getAngularVelocity();
        const btVector3 offset = body.getCenterOfMassPosition() - ground->getCenterOfMassPosition();
        const btScalar angle = spin.length() * dt;
        const btVector3 carried =
            angle > btScalar(1e-9) ? offset.rotate(spin / spin.length(), angle) : offset;
        // Bullet damps the chassis before moving it; make up for that.
        targetVelocity = (velocity + (carried - offset) / dt) /
                         std::pow(btScalar(1) - body.getLinearDamping(), btScalar(dt));
        targetSpin = spin / std::pow(btScalar(1) - body.getAngularDamping(), btScalar(dt));
    } else {
        lastGround = BodyId{};
    }
    const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    btVector3 slide = targetVelocity - body.getLinearVelocity();
    slide -= up * up.dot(slide);  // the suspension keeps the vertical
    const btScalar yaw = up.dot(targetSpin - body.getAngularVelocity());
    if (slide.length() > kHoldCorrection) return;
    const btScalar grip = load * def.frictionSlip * dt;
    const btScalar needed = slide.length() * def.mass;
    const btScalar share = needed > grip ? grip / needed : btScalar(1);
    body.setLinearVelocity(body.getLinearVelocity() + slide * share);
    body.setAngularVelocity(body.getAngularVelocity() + up * (yaw * share));
}

float RaycastCar::Impl::steerLimit(float absSpeed) const {
    const float t = smoothstep(def.fullSteerSpeed, def.reducedSteerSpeed, absSpeed);
    return def.maxSteerAngle * (1.0f + (def.reducedSteerRatio - 1.0f) * t);
}

// Bullet's steering value for one wheel (positive turns left) from the car's angle.
float RaycastCar::Impl::wheelSteer(std::size_t wheel, float angle) const {
    const float left = -angle;
    if (!ackermann || std::fabs(left) < 1e-4f) return left;
    // Every wheel points square to the line from the turning centre, which lies on
    // the rear axle line, `centre` to the side (positive: left).
    const float centre = wheelbase / std::tan(left);
    const glm::vec3& p = def.wheels[wheel].position;
    const float across = centre - p.x;
    if (std::fabs(across) < 0.1f) return left;
    return std::atan((p.z - rearAxleZ) / across);
}

void RaycastCar::Impl::update(float dt) {
    btRigidBody* body = chassisBody();
    if (!body) return;
    if (!world.isEnabled(chassis) || world.type(chassis) != physics::BodyType::Dynamic) return;

    const float speed = speedKmh(*body);
    const float absSpeed = std::fabs(speed);

    // The throttle drives in the gear's direction and the brake only ever brakes:
    // nothing but requestGearChange turns the car round.
    const bool reverse = gear == Gear::Reverse;
    const float brake = controls.brake;
    float drive = gear == Gear::Drive || reverse ? controls.throttle : 0.0f;
    if (!drivable || brake > kPedalDeadZone) drive = 0.0f;
    const bool driving = drive > kPedalDeadZone;
    // Latched, so a platform starting to turn under a stopped car drags it along
    // instead of reading as speed and letting it roll.
    if (driving) {
        held = false;
    } else if (absSpeed < def.holdSpeed) {
        held = true;
    }
    const bool hold = !drivable || gear == Gear::Park || held;

    const float direction = reverse ? -1.0f : 1.0f;
    const float limit = reverse ? maxSpeed * def.reverseSpeedRatio : maxSpeed;
    const float along = direction * speed;
    const float topFactor = std::clamp((limit - along) / kTopSpeedBand, 0.0f, 1.0f);
    const float engineForce = driving ? direction * drive * engineTorque / def.wheelRadius *
                                            topFactor / float(drivenCount)
                                      : 0.0f;

    const float wheels = float(def.wheels.size());
    float allTorque = brake * def.brakeTorque / wheels;
    if (hold) allTorque = def.brakeTorque / wheels;
    if (driving && along > limit + 1.0f) {
        allTorque += std::min((along - limit) / 10.0f, 1.0f) * kOverspeedBrakeShare *
                     def.brakeTorque / wheels;
    }
    const float coastTorque = !driving && !hold ? def.engineBrakeTorque / float(drivenCount) : 0.0f;
    const float handbrakeTorque = controls.handbrake && handbrakeCount > 0
                                      ? def.handbrakeTorque / float(handbrakeCount)
                                      : 0.0f;

    const float maxDelta = def.steerRate * dt;
    const float target = controls.steer * steerLimit(absSpeed);
    steer += std::clamp(target - steer, -maxDelta, maxDelta);

    bool wasGrounded = true;
    for (std::size_t i = 0; i < def.wheels.size(); ++i) {
        const WheelDef& wheel = def.wheels[i];
        float torque = allTorque;
        if (wheel.driven) torque += coastTorque;
        if (wheel.handbrake) torque += handbrakeTorque;
        // Bullet ignores a wheel's brake while it has engine force.
        const float force = wheel.driven && torque == 0.0f ? engineForce : 0.0f;
        const int index = int(i);
        vehicle->applyEngineForce(force, index);
        vehicle->setBrake(torque / def.wheelRadius * dt, index);
        vehicle->setSteeringValue(wheel.steered ? wheelSteer(i, steer) : 0.0f, index);
        wasGrounded = wasGrounded && vehicle->getWheelInfo(index).m_raycastInfo.m_isInContact;
    }

    if (!hold || groundMoving()) body->activate(true);
    vehicle->updateVehicle(dt);
    if (hold) holdToGround(*body, dt);

    bool grounded = true;
    for (std::size_t i = 0; i < def.wheels.size(); ++i) {
        btWheelInfo& wheel = vehicle->getWheelInfo(int(i));
        grounded = grounded && wheel.m_raycastInfo.m_isInContact;
        ground[i] = i < raycaster.castCount() ? raycaster.groundId(i) : BodyId{};
        wheel.m_rotation = std::remainder(wheel.m_rotation, glm::two_pi<float>());
    }
    // A sleeping car would hang in the air if its ground went away.
    if (wasGrounded && !grounded) body->activate(true);
    updateWheelPoses();
}

// In the car's frame, which is the chassis body's moved back by the centre of mass: no
// chassis pose needed, and a wheel drawn under the car's root takes it as it is.
void RaycastCar::Impl::updateWheelPoses() {
    for (std::size_t i = 0; i < wheelPoses.size(); ++i) {
        const btWheelInfo& wheel = vehicle->getWheelInfo(int(i));
        const btVector3 hub = wheel.m_chassisConnectionPointCS +
                              wheel.m_wheelDirectionCS * wheel.m_raycastInfo.m_suspensionLength;
        wheelPoses[i].position = toGlm(hub) + centerOfMass;
        wheelPoses[i].rotation = glm::angleAxis(float(wheel.m_steering), glm::vec3(0, 1, 0)) *
                                 glm::angleAxis(float(wheel.m_rotation), glm::vec3(1, 0, 0));
    }
}

std::unique_ptr<RaycastCar> RaycastCar::create(physics::World& world, const CarDef& def) {
    const std::string error = validate(def);
    if (!error.empty()) {
        log::error("vehicle: car (userData {}) rejected: {}", def.userData, error);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(world, def);
    if (!impl->build()) {
        log::error("vehicle: car (userData {}) rejected: chassis body not created", def.userData);
        return nullptr;
    }
    return std::unique_ptr<RaycastCar>(new RaycastCar(std::move(impl)));
}

RaycastCar::RaycastCar(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
}
RaycastCar::~RaycastCar() = default;

void RaycastCar::setControls(const CarControls& controls) {
    impl_->controls = CarControls{
        .throttle = clampUnit(controls.throttle, 0.0f),
        .brake = clampUnit(controls.brake, 0.0f),
        .steer = clampUnit(controls.steer, -1.0f),
        .handbrake = controls.handbrake,
    };
}

const CarControls& RaycastCar::controls() const {
    return impl_->controls;
}

bool RaycastCar::requestGearChange(int gear) {
    if (gear < int(Gear::Reverse) || gear > int(Gear::Park)) {
        log::warn("vehicle: gear {} requested; gears are -1 (R), 0 (D), 1 (N), 2 (P)", gear);
        return false;
    }
    impl_->gear = Gear(gear);
    return true;
}

Gear RaycastCar::gear() const {
    return impl_->gear;
}

void RaycastCar::setDrivable(bool drivable) {
    impl_->drivable = drivable;
}
bool RaycastCar::drivable() const {
    return impl_->drivable;
}

void RaycastCar::setEngineTorque(float torque) {
    if (std::isfinite(torque)) impl_->engineTorque = std::max(torque, 0.0f);
}
float RaycastCar::engineTorque() const {
    return impl_->engineTorque;
}

void RaycastCar::setMaxSpeed(float kmh) {
    if (std::isfinite(kmh) && kmh > 0.0f) impl_->maxSpeed = kmh;
}
float RaycastCar::maxSpeed() const {
    return impl_->maxSpeed;
}

float RaycastCar::speedKmh() const {
    const btRigidBody* body = impl_->chassisBody();
    return body ? impl_->speedKmh(*body) : 0.0f;
}

float RaycastCar::steerAngle() const {
    return impl_->steer;
}

physics::Pose RaycastCar::pose() const {
    const btRigidBody* body = impl_->chassisBody();
    if (!body) return {impl_->def.position, impl_->def.rotation};
    const btTransform& t = body->getWorldTransform();
    const glm::quat rotation = toGlm(t.getRotation());
    return {toGlm(t.getOrigin()) - rotation * impl_->centerOfMass, rotation};
}

void RaycastCar::teleport(const glm::vec3& position, const glm::quat& rotation) {
    btRigidBody* body = impl_->chassisBody();
    if (!body) return;
    const glm::quat r =
        glm::length(rotation) > 1e-6f ? glm::normalize(rotation) : glm::identity<glm::quat>();
    impl_->world.teleport(impl_->chassis, position + r * impl_->centerOfMass, r);
    impl_->steer = 0.0f;
    impl_->held = false;
    for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
        btWheelInfo& wheel = impl_->vehicle->getWheelInfo(i);
        wheel.m_raycastInfo.m_suspensionLength = impl_->settledLength;
        wheel.m_suspensionRelativeVelocity = 0.0f;
        wheel.m_deltaRotation = 0.0f;
        wheel.m_steering = 0.0f;
    }
    std::fill(impl_->ground.begin(), impl_->ground.end(), BodyId{});
    impl_->updateWheelPoses();
}

std::size_t RaycastCar::wheelCount() const {
    return impl_->wheelPoses.size();
}

WheelPose RaycastCar::wheelPose(std::size_t wheel) const {
    if (wheel >= impl_->wheelPoses.size()) return {};
    const physics::Pose car = pose();
    const WheelPose& inCar = impl_->wheelPoses[wheel];
    return {car.position + car.rotation * inCar.position, car.rotation * inCar.rotation};
}

WheelPose RaycastCar::wheelPoseInCar(std::size_t wheel) const {
    return wheel < impl_->wheelPoses.size() ? impl_->wheelPoses[wheel] : WheelPose{};
}

bool RaycastCar::wheelGrounded(std::size_t wheel) const {
    if (wheel >= impl_->wheelPoses.size()) return false;
    return impl_->vehicle->getWheelInfo(int(wheel)).m_raycastInfo.m_isInContact;
}

physics::BodyId RaycastCar::body() const {
    return impl_->chassis;
}
const CarDef& RaycastCar::def() const {
    return impl_->def;
}

}  // namespace platform::vehicle
