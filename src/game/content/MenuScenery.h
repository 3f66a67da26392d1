// The 3D pictures behind the menus, built from the levels' own meshes: the car
// park (an asphalt lot with painted bays, parked cars, trees, lamps and houses
// round it, one vehicle at the origin) and the garage's showroom (a dark floor
// and a curved wall with light strips) with one showcase per vehicle: the car on
// a turning turntable under a cone of light. Sizes in metres.
#pragma once

#include "game/content/PropMeshes.h"
#include "game/content/VehicleDef.h"

#include "platform/core/Scene.h"

#include <memory>
#include <vector>

namespace game::content {

class MenuScenery {
public:
    explicit MenuScenery(PropMeshes& meshes);

    std::shared_ptr<platform::GameObject> carPark(platform::Scene& scene,
                                                  const std::vector<VehicleDef>& vehicles,
                                                  int hero);
    std::shared_ptr<platform::GameObject> showroom(platform::Scene& scene);
    std::shared_ptr<platform::GameObject> showcase(platform::Scene& scene,
                                                   const VehicleDef& vehicle);

private:
    PropMeshes& meshes_;
    MeshPtr floor_, wall_, base_, disc_, glow_, beam_, fixture_;
};

}  // namespace game::content
