// A help for the driver of a level, on unless its key in the store switches it off
// (the first-run value, 0, is on). The key is read again once a second, and at once
// when the pause panel closes, so switching an aid there takes effect on resume while
// an aid that is off costs a few loads a frame. An aid works for the level's vehicle
// while the level is being played: before the car exists, once it has parked or
// failed, and while switched off it shows nothing and asks nothing of the physics.
#pragma once

#include "game/play/ParkingBay.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {
class GameObject;
namespace vehicle {
class VehicleController;
}
}  // namespace platform

namespace game {

class DrivingAid : public platform::Component {
public:
    bool switchedOff() const;

protected:
    explicit DrivingAid(std::string_view offKey) : offKey_(offKey) {}

    // The level's vehicle while this aid has work, else null.
    platform::vehicle::VehicleController* workingFor() const;
    // The level's vehicle while the level is being played, switched off or not.
    platform::vehicle::VehicleController* levelVehicle() const;
    // The level's parking bay, where it is now; nullopt without one.
    std::optional<ParkingBay> bay() const;

private:
    static constexpr double kRecheck = 1.0;  // real seconds between reads of the key

    std::string_view offKey_;
    mutable bool off_ = false;
    mutable double readAt_ = -1.0;  // real time of the last read; < 0: never read
    mutable bool pausedThen_ = false;
    // The level's vehicle and its controller, found once.
    mutable std::weak_ptr<platform::GameObject> vehicle_;
    mutable const platform::GameObject* seen_ = nullptr;  // vehicle_'s address
    mutable platform::vehicle::VehicleController* controller_ = nullptr;
    mutable std::weak_ptr<platform::GameObject> zone_;  // found once
    // The bay as of the zone's change stamp: a painted bay does not move as a rule.
    mutable std::optional<ParkingBay> bay_;
    mutable std::uint64_t bayStamp_ = 0;
};

}  // namespace game
