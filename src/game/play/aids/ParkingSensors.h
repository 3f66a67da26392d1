// Parking sensors at both ends of the level's car: the gap between each bumper and
// the nearest barrier or parked car within 1.5 m in front of it, from distance
// queries of the physics world (not from contacts). Shown as bars on the HUD, one to
// four lit as the gap closes (green, yellow, orange, red) with the gap in metres, and
// heard as a beep that quickens as the gap closes until it runs together from 0.3 m.
// They listen in D and R below 15 km/h, as a car's do when parking, and take a reading
// twenty times a second, as a car's do: at parking speed that is a few centimetres of
// travel, and the distance queries are the dearest thing a level frame does outside
// the physics step.
#pragma once

#include "game/play/aids/DrivingAid.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/OverlapCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::physics {
class PhysicsSystem;
class World;
}  // namespace platform::physics

namespace game {

class ParkingSensors : public DrivingAid {
public:
    static constexpr float kRange = 1.5f;      // metres from a bumper
    static constexpr float kMaxSpeed = 15.0f;  // km/h
    static constexpr int kBars = 4;
    static constexpr float kSamplePeriod = 0.05f;  // seconds of game time between readings

    // Seconds from one beep to the next at a gap; from 0.3 m in, a beep's own length,
    // so the beeps run together.
    static float beepInterval(float gap);
    // How many bars a gap lights (0 beyond the range).
    static int barsAt(float gap);

    // What the HUD shows for one end: the bars, lit from the first as the gap closes,
    // and the gap.
    struct EndDisplay {
        std::array<std::shared_ptr<platform::ui::Image>, kBars> bars;
        std::shared_ptr<platform::ui::Text> gap;
    };
    // Filled by the layout.
    std::shared_ptr<platform::GameObject> panel;  // shown while something is in range
    EndDisplay frontDisplay, rearDisplay;
    // The front sounds a little higher than the rear.
    std::shared_ptr<platform::audio::AudioSource> frontBeep, rearBeep;

    ParkingSensors();

    // The gaps of the last frame; nullopt when nothing is in range (or not listening).
    std::optional<float> front() const { return front_; }
    std::optional<float> rear() const { return rear_; }

    void onUpdate() override;

private:
    void measure(const platform::vehicle::VehicleController& car);
    // Whether a body belongs to a barrier or a hurdle, from its object's tag, looked up
    // once per body: the level's objects keep their tags.
    bool isObstacle(const platform::physics::PhysicsSystem& physics,
                    platform::physics::BodyId body);
    // Updates one end's bars and text when what they show changes.
    void display(const EndDisplay& end, std::optional<float> gap, int& shown) const;
    void sound(float dt);

    std::optional<float> front_, rear_;
    // The world's revision and the car's body the gaps were measured at.
    struct Measured {
        std::uint64_t revision;
        platform::physics::BodyId body;
    };
    std::optional<Measured> measured_;
    // What each body slot of the world holds, for the generation given (0: not looked up).
    struct Kind {
        std::uint32_t generation = 0;
        bool obstacle = false;
    };
    std::vector<Kind> kinds_;
    const platform::physics::World* kindsOf_ = nullptr;
    // The bodies near the car, the static ones gathered for a box a metre larger than the
    // one a reading asks about: at parking speed the car leaves it every few seconds.
    platform::physics::OverlapCache nearby_{1.0f};
    int frontShown_ = -2, rearShown_ = -2;  // what each end shows (see display); -2: not yet
    float sinceBeep_ = 0.0f;
    float sinceReading_ = 0.0f;
};

}  // namespace game
