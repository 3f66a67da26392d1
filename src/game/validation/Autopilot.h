// Drives the player's vehicle along its level's reference route (the LevelGuide on
// the level root) at parking speeds, through VehicleController::setAutopilotInput.
//
// The route is cut into legs where the car must come to rest: a change between
// forward and reverse, a stop or a hold, the end. Each leg is a smooth path through
// its points, the rear axle steered onto it; the speed eases down to
// rest at the leg's end. Before a leg the gear lever is moved to D or R (so the HUD
// and the reversing lights follow). Moving hurdles are predicted from their clips:
// before the car enters a hurdle's reach it waits at a hold line until the hurdle
// will stay clear of the car's path for as long as the car needs to pass. On a
// turntable the car waits at rest while it is carried. At the end it brakes in the
// parking spot and keeps braking until the level is over.
//
// Runs in the physics step; add it to the vehicle after the VehicleController.
#pragma once

#include "game/content/LevelGuide.h"

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace game::validation {

class Autopilot : public platform::Component {
public:
    enum class State { Waiting, Driving, Stopping, Holding, Parked };

    // Puts an autopilot on the vehicle: false (and nothing added) when the vehicle has
    // no VehicleController.
    static bool attach(platform::GameObject& vehicle);

    State state() const { return state_; }
    bool parked() const { return state_ == State::Parked; }
    // Which leg of the route is being driven (0-based) and how many there are.
    std::size_t leg() const { return current_; }
    std::size_t legCount() const { return legs_.size(); }
    // Physics steps spent waiting at a hold line for a hurdle.
    int hurdleWaits() const { return hurdleWaits_; }

    void onStart() override;
    void onPhysicsStep() override;
    void onDestroy() override;

private:
    struct Conflict {
        std::size_t hurdle;
        float s0, s1;  // path length over which the car's box meets the hurdle's reach
        // The last look ahead at the hurdle, kept for a few steps: it moves slowly
        // compared with how often the question is asked.
        double recheckAt = -1.0;
        bool blocked = false;
    };
    struct Leg {
        bool reverse = false;
        float hold = 0.0f;
        std::vector<std::size_t> routePoints;  // indices into the guide's route
        std::vector<glm::vec2> path;           // dense samples, extended past the end
        std::vector<glm::vec2> axle;           // where the rear axle is when the middle is on path
        std::vector<float> arc;
        std::vector<float> speed;  // km/h per sample
        float length = 0.0f;       // arc length of the end (before the extension)
        std::vector<Conflict> conflicts;
    };

    bool setUp();
    void beginLeg(std::size_t index);
    void buildPath(Leg& leg, glm::vec2 from);
    void findConflicts(Leg& leg);
    static float closest(const Leg& leg, const std::vector<glm::vec2>& line, glm::vec2 p,
                         float around);
    static glm::vec2 pointAt(const Leg& leg, const std::vector<glm::vec2>& line, float s);
    glm::vec2 directionAt(const Leg& leg, float s) const;
    static glm::vec2 axleDirection(const Leg& leg, float s);
    static float axleCurvature(const Leg& leg, float s);
    platform::physics::OrientedBox carBox(const Leg& leg, float s, float grow) const;
    // Speed (km/h) allowed by the hurdles ahead; large when none is in the way.
    float hurdleLimit(Leg& leg, float s, float speed, float cruise);
    void shift(int gear);
    void drive(float throttle, float brake, float steer);
    bool carried() const;

    platform::vehicle::VehicleController* car_ = nullptr;
    std::shared_ptr<content::LevelGuide> guide_;
    std::vector<Leg> legs_;
    std::size_t current_ = 0;
    State state_ = State::Waiting;
    float sRear_ = 0.0f;
    float sCenter_ = 0.0f;
    float heldFor_ = 0.0f;
    int hurdleWaits_ = 0;
    // The car's measurements, metres, in its own frame.
    float rearAxle_ = 0.0f;
    float wheelbase_ = 2.5f;
    float maxSteer_ = 0.6f;
    glm::vec3 chassisCenter_{0.0f};
    glm::vec3 chassisHalf_{0.9f, 0.6f, 2.0f};
};

}  // namespace game::validation
