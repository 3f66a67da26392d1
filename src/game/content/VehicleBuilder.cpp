/*
 * Turns a VehicleDef into scene objects and controller tuning. Every public method works from the
 * same car layout, recomputed from the style, size and paint, so wheel positions, wheel radius,
 * collider and power figure agree. build() and model() share addBodyAndWheels() for the looks;
 * build() alone adds the physics, the controller and the referee, handing the controller the wheel
 * names the shared step returns.
 */
#include "game/content/VehicleBuilder.h"

#include "game/content/Looks.h"
#include "game/play/CameraConfig.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CarMeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

#include <fmt/format.h>

namespace game::content {

using namespace platform;

namespace {

constexpr float kReferenceMass = 1200.0f;  // what the CarDef defaults are tuned for

// The axes are x width, y height, z length, which is not the order of the fields in VehicleDef.
glm::vec3 sizeOf(const VehicleDef& v) {
    return {v.width, v.height, v.length};
}

render::CarLayout layoutOf(const VehicleDef& v) {
    return render::CarMeshBuilder::layout(PropMeshes::bodyDef(v.style, sizeOf(v), v.paint));
}

// Height of the chassis box's underside above the root's origin: a wheel radius of 0.34 gives
// 0.272.
float clearance(const render::CarLayout& layout) {
    return layout.wheel.radius * 0.8f;
}

}  // namespace

vehicle::CarDef VehicleBuilder::carDef(const VehicleDef& v) {
    const render::CarLayout layout = layoutOf(v);
    vehicle::CarDef car;
    car.mass = v.mass;
    car.engineTorque = v.torque;
    car.maxSpeed = v.topSpeed;
    car.wheelRadius = layout.wheel.radius;
    car.wheelWidth = layout.wheel.width;
    // Any wheels a default CarDef holds must go first, or the loop would append to them.
    car.wheels.clear();
    for (std::size_t i = 0; i < layout.wheelCenters.size(); ++i) {
        // Relies on the layout listing the front pair first: indices 0 and 1 steer and drive, the
        // rest take the handbrake.
        const bool front = i < 2;
        car.wheels.push_back(vehicle::WheelDef{.position = layout.wheelCenters[i],
                                               .steered = front,
                                               .driven = front,
                                               .handbrake = !front});
    }
    // Heavier vehicles get stiffer springs and stronger brakes, so every one settles
    // and stops like the reference car.
    const float heavier = v.mass / kReferenceMass;
    // Spring sag goes with mass over stiffness, so scaling both alike keeps it: 2400 kg gives a
    // factor of 2 and twice the stiffness and damping.
    car.suspensionStiffness *= heavier;
    car.suspensionDamping *= heavier;
    // Brake force at the ground is torque over radius, so a bigger wheel needs more torque for the
    // same stop: 2400 kg on 0.425 m wheels gives 2 * 1.25 = 2.5 times.
    car.brakeTorque *= heavier * layout.wheel.radius / 0.34f;
    car.handbrakeTorque *= heavier;
    car.engineBrakeTorque *= heavier;
    return car;
}

float VehicleBuilder::powerKw(const VehicleDef& v) {
    // Full torque at the driven wheels while the car runs at its top speed.
    const float force = v.torque / layoutOf(v).wheel.radius;
    // Dividing by 3.6 turns km/h into m/s, and by 1000 W into kW: 1020 N·m on 0.34 m wheels is
    // 3000 N, which at 36 km/h (10 m/s) makes 30 kW.
    return force * (v.topSpeed / 3.6f) / 1000.0f;
}

std::vector<std::string> VehicleBuilder::addBodyAndWheels(Scene& s, GameObject& root,
                                                          const VehicleDef& v, PropMeshes& meshes) {
    const render::CarLayout layout = layoutOf(v);
    const glm::vec3 size = sizeOf(v);
    auto body = s.create("body", &root);
    body->add<render::MeshRenderer>(
        render::MeshRendererDef{.mesh = meshes.carBody(v.style, size, v.paint),
                                .shadowMesh = meshes.carShadow(v.style, size)});
    std::vector<std::string> wheelNames;
    for (std::size_t i = 0; i < layout.wheelCenters.size(); ++i) {
        // Names count from 1 in layout order, the order carDef() fills its wheels in, so name i
        // and wheel i describe the same wheel.
        const std::string name = fmt::format("wheel{}", i + 1);
        auto wheel = s.create(name, &root);
        wheel->transform().setLocalPosition(layout.wheelCenters[i]);
        wheel->add<render::MeshRenderer>(
            render::MeshRendererDef{.mesh = meshes.carWheel(v.style, size), .castsShadow = false});
        wheelNames.push_back(name);
    }
    return wheelNames;
}

std::shared_ptr<GameObject> VehicleBuilder::model(Scene& s, GameObject* parent, const VehicleDef& v,
                                                  PropMeshes& meshes) {
    auto root = s.create(v.name, parent);
    addBodyAndWheels(s, *root, v, meshes);
    return root;
}

std::shared_ptr<GameObject> VehicleBuilder::build(Scene& s, GameObject* parent, const VehicleDef& v,
                                                  PropMeshes& meshes) {
    const render::CarLayout layout = layoutOf(v);
    const glm::vec3 size = sizeOf(v);
    auto root = s.create(v.name, parent);
    root->setTag(tags::Player);

    auto lights = s.create("reversingLights", root.get());
    lights->add<render::MeshRenderer>(render::MeshRendererDef{
        .mesh = meshes.reversingLights(v.style, size), .castsShadow = false});
    lights->setActive(false);

    const std::vector<std::string> wheelNames = addBodyAndWheels(s, *root, v, meshes);

    const float bottom = clearance(layout);
    root->add<physics::Rigidbody>(physics::RigidbodyDef{.mass = v.mass});
    // The box spans from the clearance height to the roof, leaving the space below it to the
    // wheels: height 1.5 and bottom 0.272 give a box 1.228 tall centred at 0.886.
    root->add<physics::BoxCollider>(
        physics::BoxColliderDef{.center = {0, bottom + (layout.size.y - bottom) * 0.5f, 0},
                                .size = {layout.size.x, layout.size.y - bottom, layout.size.z}});
    root->add<vehicle::VehicleController>(
        vehicle::VehicleControllerDef{.car = carDef(v), .wheels = wheelNames, .player = true});
    auto referee = root->add<CameraConfig>();
    referee->material = {kNormalLook, kHitLook};
    return root;
}

}  // namespace game::content
