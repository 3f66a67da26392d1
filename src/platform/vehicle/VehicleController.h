// The vehicle component: a RaycastCar for the object it sits on, driven by the player
// or by an autopilot.
//
// Put it on the vehicle's root object, whose transform is the car's origin (the point
// on the ground below the car). It builds the car itself at its start step and stands
// for its chassis through a Rigidbody on the same object, adding one when there is
// none (the game freezes the car with Rigidbody::setKinematic, and contacts report
// that rigidbody's object). The chassis is one box from the CarDef, unless the vehicle
// carries solid colliders (on the root, or below it outside the wheel objects): then
// they are the chassis, read once at the start step, and the middle of their bounds is
// the chassisCenter. Mass, wheels and tuning always come from the CarDef.
//
// Each physics step, before the simulation, the public fields are handed to the car
// (so a speed zone's torque and top speed apply from that step on) together with the
// controls: the autopilot's while one is set, else the player's (DriverInput, only for
// the active player vehicle), else none. Each frame the gear keys are read (1/2/3:
// park, drive, reverse; through whoever took them over with takeGearKeys) and, late in
// the frame, the wheel objects are placed.
//
// The settings record and the gear keys belong to the engine (one of each per run),
// not to a vehicle: settings(engine), takeGearKeys(engine, ...).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/vehicle/CarControls.h"
#include "platform/vehicle/CarDef.h"
#include "platform/vehicle/DriverInput.h"
#include "platform/vehicle/RaycastCar.h"
#include "platform/vehicle/VehicleSettings.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::vehicle {

// Throttle and brake 0..1, steer -1 (left) .. 1 (right), handbrake.
using CarInput = CarControls;

struct VehicleControllerDef {
    CarDef car{};  // its position and rotation are taken from the transform
    // Names of the child objects showing the wheels, in the order of car.wheels; each
    // is placed on its wheel's pose (keeping the rotation it was built with).
    std::vector<std::string> wheels{};
    // The player's vehicle: becomes activePlayer when created and reads player input.
    bool player = true;
};

class VehicleController : public Component, public physics::WorldClient {
public:
    // The active player vehicle: the vehicle marked as the player's created last.
    static inline Instance<VehicleController> activePlayer;
    // The one settings record of the engine's run.
    static VehicleSettings& settings(Engine& engine);
    // Takes the gear keys over until the Connection goes: handler is called with 2
    // (park, key 1), 0 (drive, key 2) or -1 (reverse, key 3). While nobody has them
    // the keys set park (neutral, not drivable), drive or reverse directly.
    [[nodiscard]] static Connection takeGearKeys(Engine& engine, std::function<void(int)> handler);

    explicit VehicleController(VehicleControllerDef def = {});
    ~VehicleController() override;

    // False: the brakes hold the car and the throttle does nothing.
    bool drivable = true;
    float engineTorque;  // N·m at the driven wheels (the CarDef's, 1500 normally)
    float maxSpeed;      // km/h (the CarDef's, 25 normally)
    // True: in neutral whatever gear was requested; false again: back in the last
    // requested gear. The gearbox shifts its forward gears by itself; the direction
    // changes only through requestGearChange (see RaycastCar).
    bool neutral = false;

    // -1 reverse, 0 drive (also 1 neutral, 2 park); others are refused with a warning.
    void requestGearChange(int gear);
    // Shifts to 2 (park), 0 (drive) or -1 (reverse) as the gear keys do: through
    // whoever took them over, else directly.
    void shift(int gear);
    // The car's gear as above (neutral while `neutral` is set); the requested one until
    // the car is built.
    int gear() const;
    // Forward speed relative to the ground, km/h (negative backing up).
    float speedKmh() const;

    // Overrides the player's input while set (the autopilot, scripts).
    void setAutopilotInput(std::optional<CarInput> input) { autopilot_ = input; }
    const std::optional<CarInput>& autopilotInput() const { return autopilot_; }
    // What the car was given at the last step.
    const CarInput& controls() const { return controls_; }
    bool isPlayer() const { return def_.player; }
    const VehicleControllerDef& def() const { return def_; }
    // Null until the start step (and after destruction).
    RaycastCar* car() const { return car_.get(); }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void build();
    void release();
    void releaseWorld() override;
    void placeWheels();
    std::vector<physics::CompoundChildDef> chassisFromColliders(CarDef& car) const;

    VehicleControllerDef def_;
    physics::PhysicsSystem* system_ = nullptr;  // while the car exists
    std::unique_ptr<RaycastCar> car_;
    DriverInput driver_;
    // The engine's settings record, asked every step; it lasts as long as the engine, and
    // a component never changes engines.
    VehicleSettings* settings_ = nullptr;
    std::optional<CarInput> autopilot_;
    CarInput controls_;
    int requestedGear_ = 0;
    bool gearPending_ = false;
    bool wasNeutral_ = false;

    struct Wheel {
        std::shared_ptr<GameObject> object;
        glm::quat rest = glm::identity<glm::quat>();  // in the car's frame
    };
    std::vector<Wheel> wheels_;
    // The world's revision and the root's scale the wheels were last placed at.
    std::optional<std::uint64_t> placedRevision_;
    glm::vec3 placedScale_{1.0f};
};

}  // namespace platform::vehicle
