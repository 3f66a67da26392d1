// Builds one garage vehicle: the vehicle template.
//
// The root is named after the vehicle and tagged "Player". It carries the rigidbody,
// the chassis collider, the VehicleController and the referee (CameraConfig, with the
// normal and the hit look of barriers and hurdles). Its children: first the
// reversing lights (hidden; the gear lever shows them in reverse), then the body and
// the four wheels. Real size: vehicles are not scaled.
#pragma once

#include "game/content/PropMeshes.h"
#include "game/content/VehicleDef.h"

#include "platform/core/Scene.h"
#include "platform/vehicle/CarDef.h"

#include <memory>
#include <string>
#include <vector>

namespace game::content {

class VehicleBuilder {
public:
    static std::shared_ptr<platform::GameObject> build(platform::Scene& scene,
                                                       platform::GameObject* parent,
                                                       const VehicleDef& vehicle,
                                                       PropMeshes& meshes);
    // The vehicle's looks alone (body and wheels, no physics), for the menus.
    static std::shared_ptr<platform::GameObject> model(platform::Scene& scene,
                                                       platform::GameObject* parent,
                                                       const VehicleDef& vehicle,
                                                       PropMeshes& meshes);
    // The car's physics and tuning for the vehicle (the chassis comes from its collider).
    static platform::vehicle::CarDef carDef(const VehicleDef& vehicle);
    // The power at the driven wheels at top speed with full torque, in kW.
    static float powerKw(const VehicleDef& vehicle);

private:
    // The body and the four wheels under root; returns the wheels' names.
    static std::vector<std::string> addBodyAndWheels(platform::Scene& scene,
                                                     platform::GameObject& root,
                                                     const VehicleDef& vehicle, PropMeshes& meshes);
};

}  // namespace game::content
