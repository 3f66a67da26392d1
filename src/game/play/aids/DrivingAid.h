// A help for the driver of a level, on unless its key in the store switches it off
// (the first-run value, 0, is on). The key is read every frame, so switching an aid
// in the pause panel takes effect at once. An aid works for the level's vehicle while
// the level is being played: before the car exists, once it has parked or failed, and
// while switched off it shows nothing and asks nothing of the physics.
#pragma once

#include "platform/core/Component.h"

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

class ParkingBay;

class DrivingAid : public platform::Component {
public:
    bool switchedOff() const;

protected:
    explicit DrivingAid(std::string_view offKey) : offKey_(offKey) {}

    // The level's vehicle while this aid has work, else null.
    platform::vehicle::VehicleController* workingFor() const;
    // The level's parking bay, where it is now; nullopt without one.
    std::optional<ParkingBay> bay() const;

private:
    std::string_view offKey_;
    mutable std::weak_ptr<platform::GameObject> zone_;  // found once
};

}  // namespace game
