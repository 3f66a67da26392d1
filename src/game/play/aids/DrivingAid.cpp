/*
 * Gives the aids their shared answers: whether the aid is off, which vehicle it serves and where
 * the bay is. Each answer is cached in mutable members, so const queries can be asked every frame,
 * and each cache has its own test for being stale: elapsed real time or the end of a pause, the
 * vehicle's identity, and the zone's change stamp.
 */
#include "game/play/aids/DrivingAid.h"

#include "game/play/GameManager.h"
#include "game/play/ParkingBay.h"
#include "game/play/UIManager.h"
#include "game/state/Prefs.h"
#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

using namespace platform;

bool DrivingAid::switchedOff() const {
    const double now = time().realtime;
    const bool paused = UIManager::instance.alive() && UIManager::instance->isPause;
    // The last condition catches the step from paused to playing. It compares with the previous
    // call, so a caller must ask during the pause for the resume to be noticed.
    if (readAt_ < 0.0 || now - readAt_ >= kRecheck || (pausedThen_ && !paused)) {
        off_ = prefs(engine()).getInt(offKey_, 0) == 1;
        readAt_ = now;
    }
    pausedThen_ = paused;
    return off_;
}

vehicle::VehicleController* DrivingAid::workingFor() const {
    return switchedOff() ? nullptr : levelVehicle();
}

vehicle::VehicleController* DrivingAid::levelVehicle() const {
    if (!GameManager::instance.alive() || !GameManager::instance->vehicle) return nullptr;
    if (UIManager::instance.alive()) {
        const UIManager& hud = *UIManager::instance;
        if (hud.isComp || hud.isFail || hud.isComplete || hud.isFailed) return nullptr;
    }
    const auto& vehicle = GameManager::instance->vehicle;
    // While the object seen last is still there, one at its address is that object.
    if (vehicle.get() != seen_ || vehicle_.expired()) {
        vehicle_ = vehicle;
        seen_ = vehicle.get();
        controller_ = vehicle->get<vehicle::VehicleController>();
    }
    return controller_ && controller_->alive() && controller_->car() ? controller_ : nullptr;
}

std::optional<ParkingBay> DrivingAid::bay() const {
    auto zone = zone_.lock();
    if (!zone || !zone->alive()) {
        const auto zones = scene().findWithTag(tags::FinishPoint);
        if (zones.empty()) return std::nullopt;
        zone = zones.front()->shared_from_this();
        zone_ = zone;
        // A new zone could carry the same stamp as the old one, so the old bay is dropped here and
        // not left to the stamp comparison.
        bay_.reset();
    }
    const std::uint64_t stamp = zone->transform().changeStamp();
    if (!bay_ || stamp != bayStamp_) {
        bay_ = ParkingBay::of(*zone);
        bayStamp_ = stamp;
    }
    return bay_;
}

}  // namespace game
