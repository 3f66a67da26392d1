#include "game/play/aids/DrivingAid.h"

#include "game/play/GameManager.h"
#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/state/Prefs.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using namespace platform;

bool DrivingAid::switchedOff() const {
    return prefs(engine()).getInt(offKey_, 0) == 1;
}

vehicle::VehicleController* DrivingAid::workingFor() const {
    if (switchedOff()) return nullptr;
    if (!GameManager::instance.alive() || !GameManager::instance->vehicle) return nullptr;
    if (UIManager::instance.alive()) {
        const UIManager& hud = *UIManager::instance;
        if (hud.isComp || hud.isFail || hud.isComplete || hud.isFailed) return nullptr;
    }
    auto* car = GameManager::instance->vehicle->get<vehicle::VehicleController>();
    return car && car->car() ? car : nullptr;
}

std::optional<ParkingBay> DrivingAid::bay() const {
    auto zone = zone_.lock();
    if (!zone || !zone->alive()) {
        const auto zones = scene().findWithTag(tags::FinishPoint);
        if (zones.empty()) return std::nullopt;
        zone = zones.front()->shared_from_this();
        zone_ = zone;
    }
    return ParkingBay::of(*zone);
}

}  // namespace game
