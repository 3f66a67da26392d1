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

namespace game::content {

class VehicleBuilder {
public:
    static std::shared_ptr<platform::GameObject> build(platform::Scene& scene,
                                                       platform::GameObject* parent,
                                                       const VehicleDef& vehicle,
                                                       PropMeshes& meshes);
    // The car's physics and tuning for the vehicle (the chassis comes from its collider).
    static platform::vehicle::CarDef carDef(const VehicleDef& vehicle);
};

}  // namespace game::content
