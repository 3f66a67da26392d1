/*
 * Builds a RaycastCar from the object's transform, wheel objects and colliders at the start step,
 * then keeps the two in touch. Gear keys and callers change the public fields and the requested
 * gear at any time; the physics step passes them to the car with the controls, and the late update
 * copies wheel poses back to the scene. Requests made before the car exists are stored and sent at
 * its first step. The car is given up either on destruction or when the physics world goes first.
 */
#include "platform/vehicle/VehicleController.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Signal.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"
#include "platform/ui/FocusScope.h"
#include "platform/vehicle/MobileControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::vehicle {
namespace {

using physics::Collider;
using physics::Rigidbody;

// The search starts at the object itself, so the nearest body wins. chassisFromColliders uses this
// to leave out colliders that belong to another rigidbody nested in the vehicle.
physics::Rigidbody* rigidbodyAbove(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* body = o->get<Rigidbody>()) return body;
    return nullptr;
}

// Half extents of the shape's bounds in the frame its rotation is given in.
glm::vec3 boundsOf(const physics::PrimitiveShapeDef& shape, const glm::quat& rotation) {
    glm::vec3 half{0.0f};
    if (const auto* box = std::get_if<physics::BoxShapeDef>(&shape)) {
        half = box->halfExtents * box->scale;
    } else if (const auto* c = std::get_if<physics::CylinderShapeDef>(&shape)) {
        const float r = c->radius;
        switch (c->axis) {
            case physics::Axis::X:
                half = {c->halfHeight, r, r};
                break;
            case physics::Axis::Y:
                half = {r, c->halfHeight, r};
                break;
            case physics::Axis::Z:
                half = {r, r, c->halfHeight};
                break;
        }
        // The scale belongs to the shape's own axes, so it is applied before the rotation below.
        half *= c->scale;
    }
    // Summing the absolute matrix entries times the half extents gives the box that encloses the
    // rotated one: (2, 0.5, 1) turned 90 degrees about Y becomes (1, 0.5, 2).
    const glm::mat3 m = glm::mat3_cast(rotation);
    glm::vec3 out{0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row] += std::fabs(m[col][row]) * half[col];
    return out;
}

}  // namespace

namespace {
// Who has the gear keys in one engine's run.
struct GearKeys {
    Signal<int> takenOver{"gear keys"};
};
}  // namespace

VehicleSettings& VehicleController::settings(Engine& engine) {
    return engine.services().state<VehicleSettings>();
}

Connection VehicleController::takeGearKeys(Engine& engine, std::function<void(int)> handler) {
    return engine.services().state<GearKeys>().takenOver.connect(
        [handler = std::move(handler)](const int& gear) { handler(gear); });
}

// engineTorque and maxSpeed are declared before def_, so they are initialised first and read the
// parameter before it is moved from. Keep that order in the class.
VehicleController::VehicleController(VehicleControllerDef def)
    : engineTorque(def.car.engineTorque), maxSpeed(def.car.maxSpeed), def_(std::move(def)) {
}

// The car goes in onDestroy (or when the world goes first), never here: this component
// may outlive its scene and its world through a registered instance.
VehicleController::~VehicleController() = default;

void VehicleController::onCreate() {
    if (def_.player) activePlayer.set(self(this));
    Rigidbody* body = gameObject().get<Rigidbody>();
    // A rigidbody already on the object is used as it is; the CarDef's mass goes only into one
    // added here.
    if (!body)
        body = gameObject().add<Rigidbody>(physics::RigidbodyDef{.mass = def_.car.mass}).get();
    body->reserve();
}

void VehicleController::onStart() {
    if (!car_) build();
}

void VehicleController::build() {
    physics::PhysicsSystem* system = physics::PhysicsSystem::find(*this);
    // Without a physics system there is no car: gear requests are only stored, the speed reads 0
    // and the physics step returns at once.
    if (!system) return;

    wheels_.clear();
    const Transform& root = transform();
    const glm::quat toCar = glm::inverse(root.rotation());
    for (const std::string& name : def_.wheels) {
        Wheel wheel;
        wheel.object = name.empty() ? nullptr : [&]() -> std::shared_ptr<GameObject> {
            GameObject* found = gameObject().findChild(name);
            return found ? found->shared_from_this() : nullptr;
        }();
        if (!wheel.object) {
            log::error("VehicleController on '{}': no wheel object named '{}'", gameObject().name(),
                       name);
        } else {
            // Kept relative to the car and applied after the wheel's pose in placeWheels, so a
            // wheel model built at an angle keeps that angle while it rolls and steers.
            wheel.rest = toCar * wheel.object->transform().rotation();
        }
        // A wheel that was not found still takes its slot, because placeWheels matches wheel
        // objects to the car's wheels by index.
        wheels_.push_back(std::move(wheel));
    }
    if (!def_.wheels.empty() && def_.wheels.size() != def_.car.wheels.size()) {
        log::error("VehicleController on '{}': {} wheel objects named for {} wheels",
                   gameObject().name(), def_.wheels.size(), def_.car.wheels.size());
    }

    CarDef car = def_.car;
    car.position = root.position();
    car.rotation = root.rotation();
    // At build time a negative or non-finite torque becomes 0, while an unusable top speed leaves
    // the CarDef's value in place.
    car.engineTorque = std::isfinite(engineTorque) ? std::max(engineTorque, 0.0f) : 0.0f;
    if (std::isfinite(maxSpeed) && maxSpeed > 0.0f) car.maxSpeed = maxSpeed;
    // Needs wheels_ filled in above, to leave the wheels' colliders out, and must come before the
    // car is created, because it also writes the chassis centre and half extents into car.
    car.chassisShapes = chassisFromColliders(car);
    car_ = RaycastCar::create(system->world(), car);
    if (!car_) {
        log::error("VehicleController on '{}': the car could not be built", gameObject().name());
        return;
    }
    system_ = system;
    system_->join(*this);

    // Where the chassis body sits in the car's frame (its centre of mass).
    const physics::Pose origin = car_->pose();
    const physics::Pose body = *system_->world().pose(car_->body());
    // The gap between the two positions is in world axes; turning it back by the car's rotation
    // makes the offset independent of the heading the car starts with.
    const glm::vec3 offset = glm::inverse(origin.rotation) * (body.position - origin.position);
    if (Rigidbody* rb = gameObject().get<Rigidbody>()) {
        rb->setInterpolate(true);  // the camera follows it: smooth at any frame rate
        rb->bind(car_->body(), offset);
    }
    // Makes the first physics step send requestedGear_, which may have been set before there was a
    // car to take it.
    gearPending_ = true;
    wasNeutral_ = false;
    // An empty revision differs from every real one, so the placement below cannot be skipped as
    // already done.
    placedRevision_.reset();
    placeWheels();
}

// Returns the vehicle's solid colliders as shapes in the car's frame and sets the chassis bounds
// in car to enclose them. With no such collider the list is empty and car keeps the box it came
// with.
std::vector<physics::CompoundChildDef> VehicleController::chassisFromColliders(CarDef& car) const {
    std::vector<physics::CompoundChildDef> shapes;
    const Rigidbody* mine = gameObject().get<Rigidbody>();
    const Transform& root = transform();
    const glm::quat toCar = glm::inverse(root.rotation());
    // The bounds start inside out, so the first collider sets both ends.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (Collider* c : gameObject().getAllInChildren<Collider>()) {
        if (c->isTrigger() || !c->enabled() || rigidbodyAbove(c->gameObject()) != mine) continue;
        const bool onWheel = std::any_of(wheels_.begin(), wheels_.end(), [&](const Wheel& w) {
            const Transform& t = c->transform();
            return w.object &&
                   (&t == &w.object->transform() || t.isDescendantOf(w.object->transform()));
        });
        if (onWheel) continue;
        const Transform& t = c->transform();
        physics::PrimitiveShapeDef shape = c->shape();
        // The absolute value keeps the extents positive under a mirrored, negatively scaled
        // parent.
        std::visit([&](auto& s) { s.scale = glm::abs(t.lossyScale()); }, shape);
        // transformPoint already includes the scale, so only the root's position and rotation are
        // taken out and the result stays in world units.
        const glm::vec3 position = toCar * (t.transformPoint(c->center()) - root.position());
        const glm::quat rotation = toCar * t.rotation();
        const glm::vec3 half = boundsOf(shape, rotation);
        low = glm::min(low, position - half);
        high = glm::max(high, position + half);
        shapes.push_back({.shape = shape, .position = position, .rotation = rotation});
    }
    if (!shapes.empty()) {
        car.chassisCenter = (low + high) * 0.5f;
        // Bounds from -1 to 3 along an axis give a centre of 1 and a half extent of 2. The small
        // minimum keeps a flat set of colliders from giving a zero extent.
        car.chassisHalfExtents = glm::max((high - low) * 0.5f, glm::vec3(1e-3f));
    }
    return shapes;
}

void VehicleController::requestGearChange(int gear) {
    if (gear < int(Gear::Reverse) || gear > int(Gear::Park)) {
        log::warn("VehicleController: gear {} requested; gears are -1 (R), 0 (D), 1 (N), 2 (P)",
                  gear);
        return;
    }
    // Stored even while neutral is set, so the physics step can send it once neutral is cleared.
    requestedGear_ = gear;
    gearPending_ = true;
    if (car_ && !neutral) {
        car_->requestGearChange(gear);
        gearPending_ = false;
    }
}

int VehicleController::gear() const {
    if (neutral) return int(Gear::Neutral);
    return car_ ? int(car_->gear()) : requestedGear_;
}

float VehicleController::speedKmh() const {
    return car_ ? car_->speedKmh() : 0.0f;
}

void VehicleController::shift(int gear) {
    // With a listener connected, the gear goes to it alone: neutral, drivable and the requested
    // gear stay as they are here.
    if (const auto& keys = engine().services().state<GearKeys>().takenOver; keys.size() > 0) {
        keys.emit(gear);
        return;
    }
    if (gear == int(Gear::Park)) {
        // Park is neutral plus undrivable. requestedGear_ is left alone, so clearing neutral by
        // hand goes back to the earlier gear.
        neutral = true;
        drivable = false;
        return;
    }
    // Cleared before the request, which would otherwise only be stored until the next physics
    // step.
    neutral = false;
    drivable = true;
    requestGearChange(gear);
}

void VehicleController::onUpdate() {
    if (!activePlayer.is(this)) return;
    // A dialog over the level has the keys and the pad: its A presses a button and
    // must not also put the car in drive.
    if (engine().services().state<ui::ActiveFocusScopes>().count > 0) return;
    const Input& in = input();
    // Keys 1/2/3, or the gamepad's Y/A/X: park, drive, reverse.
    if (in.keyPressed(Key::Num1) || in.gamepadPressed(GamepadButton::Y)) shift(int(Gear::Park));
    // The three checks are independent: with several keys pressed in one frame the shifts run in
    // order, and the last one, reverse at the latest, decides the gear.
    if (in.keyPressed(Key::Num2) || in.gamepadPressed(GamepadButton::A)) shift(int(Gear::Drive));
    if (in.keyPressed(Key::Num3) || in.gamepadPressed(GamepadButton::X)) shift(int(Gear::Reverse));
}

void VehicleController::onPhysicsStep() {
    if (!car_) return;
    car_->setDrivable(drivable);
    car_->setEngineTorque(engineTorque);
    car_->setMaxSpeed(maxSpeed);
    if (neutral) {
        // Asked again on each step until the car reports neutral, in case the change does not
        // happen at once.
        if (car_->gear() != Gear::Neutral) car_->requestGearChange(int(Gear::Neutral));
    } else if (wasNeutral_ || gearPending_) {
        car_->requestGearChange(requestedGear_);
    }
    // Remembered so that the first step after neutral is cleared sends the requested gear again,
    // even with no new request.
    wasNeutral_ = neutral;
    gearPending_ = false;

    if (autopilot_) {
        controls_ = *autopilot_;
    } else if (def_.player && activePlayer.is(this)) {
        const MobileControls* set =
            MobileControls::instance.alive() && MobileControls::instance->isActiveAndEnabled()
                ? MobileControls::instance.get()
                : nullptr;
        if (!settings_) settings_ = &settings(engine());
        controls_ = driver_.read(input(), set, *settings_, time().deltaTime);
    } else {
        controls_ = CarInput{};
    }
    car_->setControls(controls_);
    // Read back so that controls() reports the values the car holds, not the ones offered to it.
    controls_ = car_->controls();
}

void VehicleController::onLateUpdate() {
    placeWheels();
}

void VehicleController::placeWheels() {
    if (!car_) return;
    // In the car's frame and then the root's pose now: a parent may have carried the root
    // since the last step. The car and its wheels move only when the world does (a step,
    // a teleport), so until then a wheel right under the root keeps its pose.
    Transform& root = transform();
    const glm::vec3 rootScale = root.lossyScale();
    const std::uint64_t revision = system_->world().revision();
    const bool carMoved = revision != placedRevision_ || rootScale != placedScale_;
    placedRevision_ = revision;
    placedScale_ = rootScale;
    const std::size_t count = std::min(wheels_.size(), car_->wheelCount());
    for (std::size_t i = 0; i < count; ++i) {
        const Wheel& wheel = wheels_[i];
        if (!wheel.object || !wheel.object->alive()) continue;
        Transform& t = wheel.object->transform();
        // Only direct children can be skipped: a wheel deeper down, or under another parent, may
        // have been moved by something in between.
        if (!carMoved && t.parent() == &root) continue;
        const WheelPose pose = car_->wheelPoseInCar(i);
        // A child's local position is multiplied by its parent's scale, so it is divided by it
        // first: 0.8 under a scale of 2 is stored as 0.4.
        if (t.parent() == &root) {
            // A wheel right under the root takes its pose in the root's frame as it is.
            t.setLocalPositionAndRotation(pose.position / rootScale, pose.rotation * wheel.rest);
        } else {
            t.setPositionAndRotation(root.position() + root.rotation() * pose.position,
                                     root.rotation() * pose.rotation * wheel.rest);
        }
    }
}

void VehicleController::release() {
    // Unbound first, while the car that supplied the body still exists.
    if (Rigidbody* rb = gameObject().get<Rigidbody>()) rb->unbind();
    car_.reset();
    if (system_) system_->leave(*this);
    system_ = nullptr;
}

void VehicleController::onDestroy() {
    release();
    wheels_.clear();
}

void VehicleController::releaseWorld() {
    // The world is going while we still hold the car: let it go now, while it can.
    car_.reset();
    // Clearing this makes a later release() from onDestroy skip leave(), and its reset of the
    // empty car_ then does nothing.
    system_ = nullptr;
}

}  // namespace platform::vehicle
