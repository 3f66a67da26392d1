/*
 * Each test builds a physics world, puts one car in it, advances it in fixed steps and compares
 * the measured motion with bounds. Control runs from the CarControls given to the car, through
 * World::step, which moves the car along with the bodies, back to the pose, speed and contact
 * events read after the step. The fixture Track owns world and car together, so a test or table
 * case that builds its own Track starts from rest with nothing left over. Speeds are in km/h and
 * signed along the car's forward axis; lengths are in metres. The printed figures are informative
 * and decide nothing.
 */
#include "platform/core/Log.h"
#include "platform/physics/World.h"
#include "platform/vehicle/RaycastCar.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace platform::vehicle {
namespace {

using physics::BodyId;
using physics::BodyType;
using physics::ContactEvent;
using physics::ContactKind;

// 50 steps a second. Times measured by counting steps have this resolution, so step 100 reads as
// 2.0 s.
constexpr float kStep = 0.02f;
constexpr std::uint64_t kGround = 1;
constexpr std::uint64_t kCar = 2;
constexpr std::uint64_t kKerb = 3;

// A positive angle turns +Z towards +X: yaw(90) maps (0, 0, 1) to (1, 0, 0). As the driver's right
// is -X, that is a turn to the left.
glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Flat ground (top at y = 0) and one car on it.
struct Track {
    // The definition is taken by value because its userData is overwritten below. It has to be one
    // that RaycastCar::create accepts: a refused one gives a null car, which drive() and the
    // accessors dereference.
    explicit Track(CarDef def = {}, bool withGround = true) {
        if (withGround) {
            world.create({.type = BodyType::Static,
                          .position = {0, -0.5f, 0},
                          .shape = physics::BoxShapeDef{.halfExtents = {500, 0.5f, 500}},
                          .userData = kGround});
        }
        def.userData = kCar;
        car = RaycastCar::create(world, def);
    }

    // Steps with fixed controls; `each` sees every step's events.
    void drive(const CarControls& controls, float seconds,
               const std::function<void(const std::vector<ContactEvent>&)>& each = {}) {
        // Set once, since the car keeps its controls from step to step. They also stay in force
        // after drive() returns, until the next call replaces them.
        car->setControls(controls);
        // Rounded, not truncated: 0.02 has no exact binary form, and a quotient just under a whole
        // number would lose a step. 1.5 s gives 75 steps.
        const int steps = int(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            // The callback runs after the step, so the pose and speed it reads already belong to
            // the events it is given.
            const auto& events = world.step(kStep);
            if (each) each(events);
        }
    }

    // The pose origin lies at ground level, not at the centre of the body: a settled car on ground
    // at y = 0 reads y near 0.
    glm::vec3 position() const { return car->pose().position; }
    glm::vec3 forward() const { return car->pose().rotation * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return car->pose().rotation * glm::vec3(0, 1, 0); }

    // Declared before the car so that it is destroyed after it; the car must not outlive the world
    // it was created in.
    physics::World world;
    std::unique_ptr<RaycastCar> car;
};

// Least-squares circle through points on the ground plane; returns the diameter.
float circleDiameter(const std::vector<glm::vec3>& points) {
    // x² + z² + D x + E z + F = 0, solved through the 3×3 normal equations.
    double m[3][4] = {};
    // Each point adds its share to AᵀA (left three columns) and Aᵀb (last column), with (x, z, 1)
    // as its row of A. The sums are doubles so that hundreds of squared floats keep their digits.
    for (const glm::vec3& p : points) {
        const double row[3] = {p.x, p.z, 1.0};
        const double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                m[r][c] += row[r] * row[c];
            m[r][3] += row[r] * rhs;
        }
    }
    // Plain elimination without swapping rows, so the pivots must not vanish. That needs at least
    // three points that do not lie on one line.
    for (int col = 0; col < 3; ++col) {
        for (int r = col + 1; r < 3; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 4; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    double x[3];
    // Back substitution starts at the last unknown, F, because by now its row holds no other.
    for (int r = 2; r >= 0; --r) {
        double sum = m[r][3];
        for (int c = r + 1; c < 3; ++c)
            sum -= m[r][c] * x[c];
        x[r] = sum / m[r][r];
    }
    // Completing the square gives centre (-D/2, -E/2) and r² = cx² + cz² - F. A circle of radius 2
    // about (3, 0) has D = -6, E = 0, F = 5, hence 9 + 0 - 5 = 4 and a diameter of 4.
    const double cx = -x[0] / 2;
    const double cz = -x[1] / 2;
    return float(2.0 * std::sqrt(cx * cx + cz * cz - x[2]));
}

TEST(RaycastCar, ReachesButNeverExceedsItsTopSpeed) {
    const struct {
        const char* name;
        float torque;
        float maxSpeed;
    } cases[] = {{"normal", 1500, 25}, {"boosted", 2500, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        track.car->setEngineTorque(c.torque);
        track.car->setMaxSpeed(c.maxSpeed);
        float peak = 0;
        float reachedAt = -1;
        int step = 0;
        track.drive({.throttle = 1}, 15, [&](const auto&) {
            ++step;
            const float speed = track.car->speedKmh();
            // The peak is kept over the whole run because a short overshoot would no longer show
            // in the final speed.
            peak = std::max(peak, speed);
            // Records the first crossing and no later one, as reachedAt is negative just until
            // then. For a 25 km/h limit the mark is 24 km/h.
            if (reachedAt < 0 && speed >= c.maxSpeed - 1.0f) reachedAt = float(step) * kStep;
        });
        EXPECT_LE(peak, c.maxSpeed + 0.3f);
        EXPECT_GE(track.car->speedKmh(), c.maxSpeed - 1.0f);
        // Needed beside the upper bound: if the speed is never reached, reachedAt stays -1, which
        // would pass the check for less than 5 s.
        EXPECT_GT(reachedAt, 0.0f);
        EXPECT_LT(reachedAt, 5.0f);
        std::printf("[figure] %s: %.1f km/h within 1 km/h of top after %.2f s, peak %.2f km/h\n",
                    c.name, c.maxSpeed, reachedAt, peak);
    }
}

TEST(RaycastCar, SpeedZoneChangesApplyWhileDriving) {
    Track track;
    track.drive({.throttle = 1}, 6);
    // 25 km/h is the definition's own limit here, as nothing has been set yet. A wrong starting
    // speed ends the test, since the later figures would mean nothing.
    ASSERT_NEAR(track.car->speedKmh(), 25.0f, 1.0f);

    track.car->setEngineTorque(2500);
    track.car->setMaxSpeed(35);
    track.drive({.throttle = 1}, 6);
    EXPECT_NEAR(track.car->speedKmh(), 35.0f, 1.0f);

    // Leaving the zone, the car settles back under the normal limit, still on throttle.
    track.car->setEngineTorque(1500);
    track.car->setMaxSpeed(25);
    float peakAfter = 0;
    // Overwritten at each step, so what remains is the speed after the last one. A running maximum
    // would instead keep the roughly 35 km/h the car enters with.
    track.drive({.throttle = 1}, 6, [&](const auto&) { peakAfter = track.car->speedKmh(); });
    EXPECT_LE(peakAfter, 25.5f);
    EXPECT_GE(peakAfter, 24.0f);
}

// 25 km/h is 6.94 m/s, so by v²/2d stopping within 4 m takes a mean deceleration of about 6 m/s²,
// and within 7 m about 3.4 m/s².
TEST(RaycastCar, BrakesToAFullStopWithinABoundedDistance) {
    const struct {
        const char* name;
        CarControls controls;
        float maxDistance;
    } cases[] = {
        {"full brake", {.brake = 1}, 4.0f},
        {"handbrake", {.handbrake = true}, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track track;
        track.drive({.throttle = 1}, 6);
        ASSERT_NEAR(track.car->speedKmh(), 25.0f, 1.0f);

        const glm::vec3 start = track.position();
        float stoppedAfter = -1;
        int step = 0;
        track.drive(c.controls, 4, [&](const auto&) {
            ++step;
            // The absolute value keeps a slight backward rock from counting as a stop. If the car
            // never gets this slow, stoppedAfter stays -1 and fails the check below.
            if (stoppedAfter < 0 && std::fabs(track.car->speedKmh()) < 0.01f) {
                stoppedAfter = float(step) * kStep;
            }
        });
        // Measured after the full 4 s, not at the moment of stopping, so creeping on under the
        // brake would count as well.
        const float distance = glm::length(track.position() - start);
        EXPECT_GT(stoppedAfter, 0.0f);
        EXPECT_LT(distance, c.maxDistance);
        EXPECT_GT(track.forward().z, 0.99f);  // straight, no spin
        std::printf("[figure] %s from 25 km/h: stopped in %.2f m, %.2f s\n", c.name, distance,
                    stoppedAfter);

        // And it stays stopped once the pedal is released.
        const glm::vec3 stopped = track.position();
        track.drive({}, 3);
        EXPECT_LT(glm::length(track.position() - stopped), 0.001f);
    }
}

TEST(RaycastCar, StaysPutAtRest) {
    const struct {
        const char* name;
        Gear gear;
        bool drivable;
        CarControls controls;
    } cases[] = {
        {"drive, no input", Gear::Drive, true, {}},
        {"park", Gear::Park, true, {}},
        {"neutral", Gear::Neutral, true, {}},
        {"not drivable, full throttle", Gear::Drive, false, {.throttle = 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Placed off the origin and turned by 30 degrees, so the car's axes differ from the
        // world's and a slide along either shows.
        Track track({.position = {3, 0, -2}, .rotation = yaw(30)});
        track.car->requestGearChange(int(c.gear));
        track.car->setDrivable(c.drivable);
        track.drive(c.controls, 3);  // settle
        const physics::Pose settled = track.car->pose();
        // Spawned settled: the car neither sank nor rose on its springs.
        EXPECT_NEAR(settled.position.y, 0.0f, 0.02f);
        EXPECT_LT(glm::length(settled.position - glm::vec3(3, 0, -2)), 0.02f);

        float worst = 0;
        float worstSideways = 0;
        // The car's own sideways axis in world space, fixed at the settled pose so that a later
        // turn of the car cannot hide a slide.
        const glm::vec3 side = settled.rotation * glm::vec3(1, 0, 0);
        track.drive(c.controls, 10, [&](const auto&) {
            const glm::vec3 moved = track.position() - settled.position;
            worst = std::max(worst, glm::length(moved));
            worstSideways = std::max(worstSideways, std::fabs(glm::dot(moved, side)));
        });
        EXPECT_LT(worst, 0.001f);
        EXPECT_LT(worstSideways, 0.001f);
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // 1e-6 allows a turn of about 0.16 degrees.
        EXPECT_NEAR(glm::dot(track.car->pose().rotation, settled.rotation), 1.0f, 1e-6f);
        // Bullet lets a body sleep only after its velocities have stayed low for a while. A car
        // that kept pushing or waking its chassis would not get there, even if it hardly moved.
        EXPECT_EQ(track.world.bulletBody(track.car->body())->getActivationState(), ISLAND_SLEEPING);

        // Asleep, it still drives off when asked.
        if (c.drivable) {
            // Park and neutral pass no drive, so the lever goes to Drive first. The case that is
            // not drivable is left out because it would still refuse.
            track.car->requestGearChange(int(Gear::Drive));
            track.drive({.throttle = 1}, 1);
            EXPECT_GT(track.car->speedKmh(), 5.0f);
        }
    }
}

TEST(RaycastCar, ReversesSlowerThanItDrivesForward) {
    Track track;
    ASSERT_TRUE(track.car->requestGearChange(-1));
    EXPECT_EQ(track.car->gear(), Gear::Reverse);
    // Speed is negative in reverse, so the fastest moment is the minimum. A ratio of 0.4, for
    // instance, would make the expected speed -10 km/h.
    float slowest = 0;
    track.drive({.throttle = 1}, 8,
                [&](const auto&) { slowest = std::min(slowest, track.car->speedKmh()); });
    const float expected = -25.0f * track.car->def().reverseSpeedRatio;
    EXPECT_NEAR(track.car->speedKmh(), expected, 1.0f);
    EXPECT_GE(slowest, expected - 0.3f);
    EXPECT_LT(track.position().z, -15.0f);
    EXPECT_NEAR(track.position().x, 0.0f, 0.05f);
}

TEST(RaycastCar, TurnsInABelievableCircle) {
    float diameters[2] = {};
    for (const float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer > 0 ? "right" : "left");
        Track track;
        track.car->setMaxSpeed(8);
        // The first second brings the car up to speed and the steering to its lock. Its points are
        // not collected, as they lie off the final circle and would skew the fit.
        track.drive({.throttle = 1, .steer = steer}, 1);
        // Steering right turns towards -X (the driver's right, see CarDef).
        EXPECT_LT(track.position().x * steer, 0.0f);

        std::vector<glm::vec3> centre;
        std::vector<glm::vec3> outerFront;  // the wheel on the outside of the turn
        // Front wheel 0 is on the left and 1 on the right, so in a right turn the left one runs
        // outside.
        const std::size_t outer = steer > 0 ? 0 : 1;
        // 20 s at 8 km/h cover about 44 m, more than the 38 m round a circle of 12 m, so the
        // points go all the way round.
        track.drive({.throttle = 1, .steer = steer}, 20, [&](const auto&) {
            centre.push_back(track.position());
            outerFront.push_back(track.car->wheelPose(outer).position);
        });
        const float path = circleDiameter(centre);
        // The fitted circle runs through the wheel's centre. The tyre reaches half a width further
        // on both ends of the diameter, which adds one whole width.
        const float kerbToKerb = circleDiameter(outerFront) + track.car->def().wheelWidth;
        EXPECT_GT(kerbToKerb, 8.5f);
        EXPECT_LT(kerbToKerb, 12.0f);
        EXPECT_LT(path, kerbToKerb);
        EXPECT_GT(track.up().y, 0.99f);
        diameters[steer > 0 ? 0 : 1] = kerbToKerb;
        std::printf("[figure] turning %s at 8 km/h: kerb-to-kerb %.2f m, car origin path %.2f m\n",
                    steer > 0 ? "right" : "left", kerbToKerb, path);
    }
    EXPECT_NEAR(diameters[0], diameters[1], 0.1f);
}

TEST(RaycastCar, DrivesOntoAndOffAKerb) {
    const struct {
        const char* name;
        float heading;  // degrees from +Z
        float speed;    // km/h
        float steer;
    } cases[] = {
        {"straight, slow", 0, 6, 0},
        {"at 45 degrees", 45, 10, 0},
        {"fast and turning", 30, 25, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Track track({.rotation = yaw(c.heading)});
        // 10 cm high, 3 m deep, across the whole way.
        track.world.create({.type = BodyType::Static,
                            .position = {0, 0.05f, 10},
                            .shape = physics::BoxShapeDef{.halfExtents = {100, 0.05f, 1.5f}},
                            .userData = kKerb});
        // The kerb runs from z = 8.5 to 11.5 with its top at 0.1 m, so a car starting at the
        // origin meets it after its run-up.
        track.car->setMaxSpeed(c.speed);
        float lowestUp = 1;
        float lowest = 0;
        float highest = 0;
        int chassisHits = 0;
        // Long enough for 20 m at the case's top speed plus two seconds for getting there: 20 *
        // 3.6 / 6 + 2 = 14 s at 6 km/h, 4.88 s at 25 km/h.
        track.drive({.throttle = 1, .steer = c.steer}, 20.0f * 3.6f / c.speed + 2,
                    [&](const std::vector<ContactEvent>& events) {
                        lowestUp = std::min(lowestUp, track.up().y);
                        lowest = std::min(lowest, track.position().y);
                        highest = std::max(highest, track.position().y);
                        for (const ContactEvent& e : events) {
                            // The car is the one moving body, and wheels rolling over the kerb
                            // raise no such event, so an enter here means that the chassis struck
                            // something.
                            if (e.kind == ContactKind::CollisionEnter) ++chassisHits;
                        }
                    });
        EXPECT_GT(lowestUp, 0.95f);  // never close to rolling over
        EXPECT_GT(lowest, -0.05f);   // never sank into the ground
        EXPECT_EQ(chassisHits, 0);   // the body never touched kerb or ground
        // The turning case follows a curve, so where it ends says nothing about crossing. At 45
        // degrees the run is about 25 m, or 18 m along z less the time spent accelerating, which
        // still clears 15.
        if (c.steer == 0) {
            EXPECT_GT(track.position().z, 15.0f);  // over and off again
            EXPECT_GT(highest, 0.06f);             // it really was up on the kerb
        }
        std::printf("[figure] kerb %s: lowest up.y %.3f, height %.3f..%.3f m\n", c.name, lowestUp,
                    lowest, highest);
    }
}

TEST(RaycastCar, RidesAlongOnATurningPlatform) {
    // Built without ground, so the table alone carries the car. It sits 2.5 m from the axis and
    // faces along the direction of travel.
    Track track({.position = {0, 0, 2.5f}, .rotation = yaw(90)}, false);
    // A turntable 10 m across, its top at y = 0, winding up to 30 degrees a second in
    // one second and then turning for six more.
    const BodyId table =
        track.world.create({.type = BodyType::Kinematic,
                            .position = {0, -0.25f, 0},
                            .shape = physics::CylinderShapeDef{.radius = 5, .halfHeight = 0.25f}});
    track.drive({}, 1);
    const glm::vec3 start = track.position();
    const glm::vec3 startForward = track.forward();

    const float rate = glm::radians(30.0f);
    float angle = 0;
    for (int i = 1; i <= 350; ++i) {
        // The rate climbs over the first 50 steps, which add 15.3 degrees; the other 300 add 0.6
        // each, for 195.3 in all.
        angle += rate * std::min(1.0f, float(i) * kStep) * kStep;
        // The target is the absolute pose to reach in the coming step, so it has to be set before
        // that step. The table then moves there with a velocity its passenger can follow.
        track.world.setKinematicTarget(table, {0, -0.25f, 0}, yaw(glm::degrees(angle)));
        track.world.step(kStep);
        ASSERT_GT(track.up().y, 0.99f);
    }
    // Compare where the car is with where the platform carried its starting spot.
    const glm::quat turned = yaw(glm::degrees(angle));
    // The table turns about the world origin, so rotating the starting position is enough. At 2.5
    // m the car is carried along some 8.5 m of arc, against 2 cm of allowed drift.
    const float drift = glm::length(track.position() - turned * start);
    // Rounding can lift the dot product of two equal directions just above 1, where acos gives
    // NaN; the clamp prevents that.
    const float headingError = glm::degrees(
        std::acos(std::clamp(glm::dot(track.forward(), turned * startForward), -1.0f, 1.0f)));
    EXPECT_GT(glm::degrees(angle), 180.0f);
    EXPECT_LT(drift, 0.02f);
    EXPECT_LT(headingError, 0.5f);
    // The speed is relative to the surface under the car. In world space it moves at about 1.3 m/s
    // here, or 4.7 km/h.
    EXPECT_NEAR(track.car->speedKmh(), 0.0f, 0.1f);
    std::printf("[figure] %.0f degrees on a 30 deg/s turntable: drift %.1f mm, heading %.2f deg\n",
                glm::degrees(angle), drift * 1000, headingError);
}

// An automatic gearbox: the pedals never turn the car round, only a gear request does.
TEST(RaycastCar, OnlyAGearRequestChangesTheDirection) {
    Track track;
    for (const Gear gear : {Gear::Drive, Gear::Reverse}) {
        SCOPED_TRACE(int(gear));
        track.car->requestGearChange(int(gear));
        track.drive({.brake = 1}, 3);  // held at a stop, however long
        EXPECT_EQ(track.car->gear(), gear);
        EXPECT_NEAR(track.car->speedKmh(), 0.0f, 0.01f);
        const float direction = gear == Gear::Drive ? 1.0f : -1.0f;
        float against = 0;  // the most it ever went the wrong way
        track.drive({.throttle = 1}, 2, [&](const auto&) {
            // Flips the sign so that motion against the gear counts as positive: rolling at -0.5
            // km/h in Drive gives 0.5, and so does rolling at +0.5 in Reverse.
            against = std::max(against, -direction * track.car->speedKmh());
        });
        EXPECT_GT(direction * track.car->speedKmh(), 5.0f);
        EXPECT_LT(against, 0.01f);
        track.drive({.brake = 1}, 3);
        EXPECT_EQ(track.car->gear(), gear);
        EXPECT_NEAR(track.car->speedKmh(), 0.0f, 0.01f);
    }
}

TEST(RaycastCar, GearRequestsAreChecked) {
    Track track;
    // Ends on 2, Park, which is the gear that must still be in force after the two refused
    // requests below.
    for (const int gear : {-1, 0, 1, 2}) {
        EXPECT_TRUE(track.car->requestGearChange(gear));
        EXPECT_EQ(int(track.car->gear()), gear);
    }
    // Emptied first so that the count below covers just the two refusals, one line for each.
    log::clearHistory();
    EXPECT_FALSE(track.car->requestGearChange(3));
    EXPECT_FALSE(track.car->requestGearChange(-2));
    EXPECT_EQ(track.car->gear(), Gear::Park);
    EXPECT_EQ(log::count("gear"), 2u);
}

TEST(RaycastCar, WheelPosesShowSteerAndSpin) {
    Track track;
    track.world.step(kStep);
    const CarDef& def = track.car->def();
    for (std::size_t i = 0; i < track.car->wheelCount(); ++i) {
        // The car stands unturned at the origin, so world positions can be compared directly with
        // those in its definition.
        EXPECT_LT(glm::length(track.car->wheelPose(i).position - def.wheels[i].position), 0.01f)
            << "wheel " << i;
        EXPECT_TRUE(track.car->wheelGrounded(i));
    }

    // Full right lock at a standstill: front wheels turn right, the inner one more.
    track.drive({.steer = 1}, 1);
    const auto heading = [&](std::size_t wheel) {
        // Reads the heading from the wheel's Z axis, which works because the wheel has not rolled
        // yet; spin would tip that axis up or down. A wheel turned 30 degrees right has f = (-0.5,
        // 0, 0.87).
        const glm::vec3 f = track.car->wheelPose(wheel).rotation * glm::vec3(0, 0, 1);
        return std::atan2(-f.x, f.z);  // positive to the right
    };
    EXPECT_GT(heading(0), 0.3f);
    EXPECT_GT(heading(1), heading(0));  // wheel 1 is on the right: inside
    EXPECT_NEAR(heading(2), 0.0f, 1e-4f);
    EXPECT_NEAR(track.car->steerAngle(), def.maxSteerAngle, 1e-4f);

    // Rolling forward spins the rear wheels by distance / radius about their axle
    // (Bullet's spin runs one step ahead: 0.05 rad at this speed).
    track.drive({.steer = 0}, 1);
    // Taken after the steering is centred again, on a rear wheel, so what changes from here on is
    // spin alone.
    const glm::quat before = track.car->wheelPose(2).rotation;
    const float z0 = track.position().z;
    track.car->setMaxSpeed(3);
    track.drive({.throttle = 1}, 1.5f);
    const float rolled = track.position().z - z0;
    // The turn since then, expressed in the wheel's own frame, where the axle is the X axis.
    const glm::quat spin = glm::inverse(before) * track.car->wheelPose(2).rotation;
    // A rotation shows its angle only up to whole turns, so the rolled angle is wrapped into -π..π
    // as well: 4 rad becomes -2.28.
    const float expected = std::remainder(rolled / def.wheelRadius, glm::two_pi<float>());
    // glm::angle has no sign, so the direction comes from the axis. The difference is wrapped
    // again, because 3.1 and -3.1 rad are just 0.08 apart, not 6.2.
    EXPECT_NEAR(std::remainder(glm::angle(spin) * glm::sign(glm::axis(spin).x) - expected,
                               glm::two_pi<float>()),
                0.0f, 0.1f);
    // Without real movement the check above would pass with zero roll against zero spin.
    EXPECT_GT(rolled, 0.5f);
}

TEST(RaycastCar, KinematicOrDisabledChassisIsLeftAlone) {
    Track track;
    track.drive({.throttle = 1}, 3);
    ASSERT_TRUE(track.world.setKinematic(track.car->body(), true));
    const glm::vec3 frozen = track.position();
    track.drive({.throttle = 1, .steer = 1}, 2);
    // Compared exactly, without tolerance: the throttle is on and the car was moving, yet nothing
    // may write the pose of a kinematic chassis.
    EXPECT_EQ(track.position(), frozen);
    for (std::size_t i = 0; i < track.car->wheelCount(); ++i) {
        const glm::vec3 p = track.car->wheelPose(i).position;
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }

    ASSERT_TRUE(track.world.setKinematic(track.car->body(), false));
    // Made dynamic again, the same car has to pull away, so the kinematic spell must leave nothing
    // behind that blocks it.
    track.drive({.throttle = 1}, 3);
    EXPECT_GT(track.car->speedKmh(), 15.0f);

    ASSERT_TRUE(track.world.setEnabled(track.car->body(), false));
    const glm::vec3 parked = track.position();
    track.drive({.throttle = 1}, 1);
    EXPECT_EQ(track.position(), parked);
}

TEST(RaycastCar, UnusableDefinitionsAreRejected) {
    CarDef noWheels;
    noWheels.wheels.clear();
    CarDef noDrive;
    for (WheelDef& wheel : noDrive.wheels)
        wheel.driven = false;
    // Each case spoils one property and keeps the defaults for the rest, so a refusal can be put
    // down to that property.
    const struct {
        const char* name;
        CarDef def;
    } cases[] = {
        {"no wheels", noWheels},
        {"nothing driven", noDrive},
        {"no mass", {.mass = 0}},
        {"no radius", {.wheelRadius = -0.3f}},
        {"zero top speed", {.maxSpeed = 0}},
    };
    for (const auto& c : cases) {
        // A fresh world and an empty log per case: a body or a "rejected" line from an earlier
        // case would otherwise distort the checks.
        physics::World world;
        log::clearHistory();
        EXPECT_EQ(RaycastCar::create(world, c.def), nullptr) << c.name;
        EXPECT_TRUE(log::contains("rejected")) << c.name;
        EXPECT_EQ(world.bodyCount(), 0u) << c.name;
    }
}

}  // namespace
}  // namespace platform::vehicle
