/*
 * Drives a vehicle along a level's reference route, deciding anew at each physics step. setUp
 * splits the route into legs that end at rest, and beginLeg samples a leg's path from the car's
 * real position and marks the stretches a hurdle can reach. onPhysicsStep then follows the
 * progress along that path, works out steering for the rear axle and a target speed, and sends
 * both on through drive. A leg passes through Driving, Stopping and Holding; after the last one
 * the state is Parked and the brake stays on.
 */
#include "game/validation/Autopilot.h"

#include "game/play/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Pose.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::validation {

using namespace platform;

namespace {

constexpr float kSample = 0.1f;         // metres between path samples
constexpr float kExtension = 8.0f;      // metres of straight path past a leg's end
constexpr float kAccel = 0.7f;          // m/s², what the hurdle check expects
constexpr float kStopDecel = 0.8f;      // m/s², easing down to rest
constexpr float kHoldGap = 2.0f;        // metres between the hold line and a hurdle's reach
constexpr float kEndTolerance = 0.06f;  // metres from a leg's end that count as there
constexpr float kKmh = 3.6f;
constexpr double kHurdleRecheck = 0.1;  // seconds a look ahead at a hurdle holds

glm::vec2 flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Left of a direction on the ground (+x is left of +z).
glm::vec2 leftOf(glm::vec2 d) {
    return {d.y, -d.x};
}

// The curve passes through p1 at t = 0 and p2 at t = 1. The outer points only shape the tangents,
// which are (p2 - p0) / 2 at the start and (p3 - p1) / 2 at the end.
glm::vec2 catmullRom(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

// Returns false for an object without a VehicleController. A second call on the same object adds
// nothing and still returns true.
bool Autopilot::attach(GameObject& vehicle) {
    if (!vehicle.get<vehicle::VehicleController>()) return false;
    if (!vehicle.get<Autopilot>()) vehicle.add<Autopilot>();
    return true;
}

void Autopilot::onStart() {
    car_ = gameObject().get<vehicle::VehicleController>();
}

void Autopilot::onDestroy() {
    if (car_ && car_->alive()) car_->setAutopilotInput(std::nullopt);
}

// Returns false as long as the car, its settled body or a route is missing, and adds no leg before
// all are there. onPhysicsStep brakes and calls it again at the next step.
bool Autopilot::setUp() {
    if (!car_ || !car_->car()) return false;
    // The car is placed on the start spot through its transform; its body follows at
    // the next step. Plan from where the body really is.
    const glm::vec3 placed = transform().position();
    if (glm::distance(flat(car_->car()->pose().position), flat(placed)) > 0.5f) return false;
    content::LevelGuide* guide = nullptr;
    // The guide of the running level comes first; the search through the scene serves when there
    // is no GameManager or its level carries no guide.
    if (GameManager::instance.alive() && GameManager::instance->levels)
        guide = GameManager::instance->levels->get<content::LevelGuide>();
    if (!guide) {
        const auto all = scene().componentsOf<content::LevelGuide>(false);
        if (!all.empty()) guide = all.front();
    }
    if (!guide || guide->route.empty()) {
        log::warn("Autopilot: the level has no reference route");
        return false;
    }
    // Sharing ownership keeps the route and the hurdles alive, since legs and conflicts refer to
    // them by index.
    guide_ = std::static_pointer_cast<content::LevelGuide>(guide->shared_from_this());

    const vehicle::CarDef& def = car_->car()->def();
    float front = std::numeric_limits<float>::lowest();
    float rear = std::numeric_limits<float>::max();
    for (const auto& w : def.wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    rearAxle_ = rear;
    wheelbase_ = std::max(front - rear, 1.0f);
    maxSteer_ = def.maxSteerAngle;
    chassisCenter_ = def.chassisCenter;
    chassisHalf_ = def.chassisHalfExtents;

    // Legs end where the car must come to rest.
    const auto& route = guide_->route;
    Leg leg;
    for (std::size_t i = 0; i < route.size(); ++i) {
        // The first point sets the leg's direction. A change of direction closes the leg, so all
        // its points share it: forward, forward, reverse without stops gives the legs {0, 1} and
        // {2}.
        if (leg.routePoints.empty()) leg.reverse = route[i].reverse;
        leg.routePoints.push_back(i);
        const bool last = i + 1 == route.size();
        // The test for the last point comes first and keeps route[i + 1] inside the vector.
        if (last || route[i].stop || route[i].hold > 0.0f ||
            route[i + 1].reverse != route[i].reverse) {
            leg.hold = route[i].hold;
            legs_.push_back(std::move(leg));
            leg = Leg{};
        }
    }
    beginLeg(0);
    return true;
}

// Builds a spline from the given position through the leg's route points, followed by a straight
// extension. The vectors path, arc, speed and axle end up equally long with one entry per sample,
// and the look-ups by index depend on that. The leg's length leaves the extension out.
void Autopilot::buildPath(Leg& leg, glm::vec2 from) {
    std::vector<glm::vec2> pts{from};
    std::vector<float> speeds{guide_->route[leg.routePoints.front()].speed};
    for (std::size_t i : leg.routePoints) {
        const glm::vec2 p = flat(guide_->worldPoint(guide_->route[i]));
        // A point within 5 cm of the one before is dropped together with its speed, so no spline
        // segment is nearly zero long.
        if (glm::distance(p, pts.back()) < 0.05f) continue;
        pts.push_back(p);
        speeds.push_back(guide_->route[i].speed);
    }
    // If all points were dropped, a 1 cm segment stands in, because the code below needs two
    // points.
    if (pts.size() < 2) pts.push_back(from + glm::vec2(0.0f, 0.01f)), speeds.push_back(1.0f);
    leg.path.clear();
    leg.speed.clear();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The first and last segments lack an outer neighbour, so one is mirrored: with points at
        // 0 and 3 m, the one before lies at -3 m.
        const glm::vec2 p0 = i == 0 ? 2.0f * pts[0] - pts[1] : pts[i - 1];
        const glm::vec2 p3 = i + 2 >= n ? 2.0f * pts[n - 1] - pts[n - 2] : pts[i + 2];
        const int steps =
            std::max(1, static_cast<int>(std::ceil(glm::distance(pts[i], pts[i + 1]) / kSample)));
        // k stops short of steps, so a point shared by two segments is stored once; the very last
        // point is added after the loop. Samples carry the speed of the point they lead to.
        for (int k = 0; k < steps; ++k) {
            leg.path.push_back(catmullRom(p0, pts[i], pts[i + 1], p3,
                                          static_cast<float>(k) / static_cast<float>(steps)));
            leg.speed.push_back(speeds[i + 1]);
        }
    }
    leg.path.push_back(pts.back());
    leg.speed.push_back(speeds.back());
    leg.arc.assign(leg.path.size(), 0.0f);
    for (std::size_t i = 1; i < leg.path.size(); ++i)
        leg.arc[i] = leg.arc[i - 1] + glm::distance(leg.path[i - 1], leg.path[i]);
    leg.length = leg.arc.back();
    // Straight on past the end, so the steering always has a point ahead to aim at.
    // Its direction comes from half a metre back: the spline through two close last
    // points can overshoot the end and would point the extension backwards.
    const glm::vec2 end = leg.path.back();
    glm::vec2 dir = end - leg.path.front();
    for (std::size_t i = leg.path.size() - 1; i-- > 0;) {
        if (glm::distance(leg.path[i], end) < 0.5f) continue;
        dir = end - leg.path[i];
        break;
    }
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
    for (float d = kSample; d <= kExtension; d += kSample) {
        leg.path.push_back(end + dir * d);
        leg.arc.push_back(leg.length + d);
        leg.speed.push_back(leg.speed.back());
    }
    // The rear axle trails the middle going forwards and leads it backing up.
    leg.axle.resize(leg.path.size());
    // For an axle 1.3 m behind the middle, reach is -1.3 going forwards and 1.3 in reverse, as
    // directionAt points the way of travel in both cases.
    const float reach = std::fabs(rearAxle_) * (leg.reverse ? 1.0f : -1.0f);
    for (std::size_t i = 0; i < leg.path.size(); ++i)
        leg.axle[i] = leg.path[i] + directionAt(leg, leg.arc[i]) * reach;
}

// The index must be below the number of legs. Planning from where the body stands now keeps the
// stopping error of one leg out of the next. The path must be built before findConflicts, which
// moves the car's box along it.
void Autopilot::beginLeg(std::size_t index) {
    current_ = index;
    Leg& leg = legs_[index];
    const physics::Pose pose = car_->car()->pose();
    buildPath(leg, flat(pose.position));
    findConflicts(leg);
    sRear_ = 0.0f;
    sCenter_ = 0.0f;
    heldFor_ = 0.0f;
    shift(leg.reverse ? -1 : 0);
    state_ = State::Driving;
}

// Gives the chassis box as it would stand with the car's middle at arc length s, its height
// measured from ground level 0. The margin is added to the half extents, so it applies on both
// sides; in reverse the box faces against the path.
platform::physics::OrientedBox Autopilot::carBox(const Leg& leg, float s, float grow) const {
    const glm::vec2 p = pointAt(leg, leg.path, s);
    glm::vec2 f = directionAt(leg, s);
    if (leg.reverse) f = -f;
    const glm::vec3 forward{f.x, 0.0f, f.y};
    const glm::vec3 left{f.y, 0.0f, -f.x};
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    platform::physics::OrientedBox box;
    box.axes = glm::mat3(left, up, forward);
    box.center = glm::vec3(p.x, 0.0f, p.y) + left * chassisCenter_.x + up * chassisCenter_.y +
                 forward * chassisCenter_.z;
    box.half = chassisHalf_ + glm::vec3(grow, 0.1f, grow + 0.15f);
    return box;
}

// Marks the stretches of the path where the enlarged car would meet a hurdle at any of 40 moments
// of its clip, whatever the time of arrival. Whether the hurdle is really in the way is decided
// later by hurdleLimit, which needs the stretches sorted by their start.
void Autopilot::findConflicts(Leg& leg) {
    leg.conflicts.clear();
    for (std::size_t h = 0; h < guide_->hurdles.size(); ++h) {
        const content::LevelGuide::Hurdle& hurdle = guide_->hurdles[h];
        std::vector<platform::physics::OrientedBox> reach;
        const float period = std::max(hurdle.clip.length, 0.1f);
        for (int k = 0; k < 40; ++k)
            reach.push_back(
                content::LevelGuide::predict(hurdle, period * static_cast<float>(k) / 40.0f));
        bool inside = false;
        Conflict c{h, 0.0f, 0.0f};
        for (float s = 0.0f; s <= leg.length + kSample; s += 0.2f) {
            const platform::physics::OrientedBox car = carBox(leg, s, 0.35f);
            const bool hit = std::any_of(
                reach.begin(), reach.end(),
                [&](const platform::physics::OrientedBox& b) { return content::overlaps(car, b); });
            if (hit && !inside) c.s0 = s;
            if (hit) c.s1 = s;
            // Clear gaps of up to 0.6 m do not end a stretch: hits at 2.0 and 2.4 with a clear
            // sample at 2.2 make one stretch from 2.0 to 2.4.
            if (!hit && inside && s - c.s1 > 0.6f) {
                leg.conflicts.push_back(c);
                inside = false;
                continue;
            }
            inside = inside || hit;
        }
        // A stretch still open when the samples run out is kept too.
        if (inside) leg.conflicts.push_back(c);
    }
    std::sort(leg.conflicts.begin(), leg.conflicts.end(),
              [](const Conflict& a, const Conflict& b) { return a.s0 < b.s0; });
}

// Returns the arc length of the sample nearest to p, so the result moves in steps of about one
// sample. The line must run parallel to leg.arc. If no sample lies in the window, the previous
// progress comes back.
float Autopilot::closest(const Leg& leg, const std::vector<glm::vec2>& line, glm::vec2 p,
                         float around) {
    // Search a window around the last progress, so a path that loops back never jumps.
    const float lo = around - 1.0f, hi = around + 4.0f;
    float best = around, bestDistance = std::numeric_limits<float>::max();
    const auto first = std::lower_bound(leg.arc.begin(), leg.arc.end(), lo);
    for (auto i = static_cast<std::size_t>(first - leg.arc.begin()); i < line.size(); ++i) {
        if (leg.arc[i] > hi) break;
        const glm::vec2 d = line[i] - p;
        const float squared = glm::dot(d, d);
        if (squared < bestDistance) bestDistance = squared, best = leg.arc[i];
    }
    return std::max(best, 0.0f);
}

// Interpolates between the two samples around s and stays at the first or last one beyond the
// ends. For the axle line, s is still the arc length of the path, not of the axle's own track.
glm::vec2 Autopilot::pointAt(const Leg& leg, const std::vector<glm::vec2>& line, float s) {
    const auto it = std::lower_bound(leg.arc.begin(), leg.arc.end(), s);
    if (it == leg.arc.begin()) return line.front();
    if (it == leg.arc.end()) return line.back();
    const std::size_t i = static_cast<std::size_t>(it - leg.arc.begin());
    const float span = leg.arc[i] - leg.arc[i - 1];
    const float f = span > 0.0f ? (s - leg.arc[i - 1]) / span : 0.0f;
    return glm::mix(line[i - 1], line[i], f);
}

// Takes the direction across 0.6 m instead of between neighbouring samples, which evens out small
// kinks. If both points coincide, +z is returned, as a zero vector cannot be normalised.
glm::vec2 Autopilot::directionAt(const Leg& leg, float s) const {
    const glm::vec2 d = pointAt(leg, leg.path, s + 0.3f) - pointAt(leg, leg.path, s - 0.3f);
    return glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec2(0, 1);
}

glm::vec2 Autopilot::axleDirection(const Leg& leg, float s) {
    const glm::vec2 d = pointAt(leg, leg.axle, s + 0.25f) - pointAt(leg, leg.axle, s - 0.25f);
    return glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec2(0, 1);
}

// The signed turn between two directions 0.8 m apart, divided by that distance; left is positive.
// A turn of 0.08 rad gives 0.1 per metre, a radius of 10 m.
float Autopilot::axleCurvature(const Leg& leg, float s) {
    const glm::vec2 a = axleDirection(leg, s - 0.4f);
    const glm::vec2 b = axleDirection(leg, s + 0.4f);
    return std::atan2(glm::dot(b, leftOf(a)), glm::dot(b, a)) / 0.8f;
}

// Returns the highest speed in km/h the hurdles allow, with 1000 standing for no limit. The first
// stretch not yet passed decides, because the loop returns there, so the order of the conflicts
// matters.
float Autopilot::hurdleLimit(Leg& leg, float s, float speed, float cruise) {
    const float open = 1000.0f;
    for (Conflict& c : leg.conflicts) {
        if (s > c.s1) continue;              // passed
        if (s >= c.s0 - 0.05f) return open;  // inside its reach: going on is the way out
        // The hold line lies 2 m before the stretch: with s0 = 10 and s = 5, 3 m remain, and a
        // blocked hurdle limits the speed to sqrt(2 × 0.8 × 3) = 2.19 m/s, or 7.9 km/h.
        const float toHold = c.s0 - kHoldGap - s;
        if (toHold > 12.0f) return open;
        // Where the car will be: speeding up from now to the cruise speed.
        const content::LevelGuide::Hurdle& hurdle = guide_->hurdles[c.hurdle];
        const float v0 = std::max(speed, 0.0f) / kKmh;
        const float v1 = std::max(cruise / kKmh, 2.0f);
        const double now = time().time;
        // The last verdict is reused until the next look ahead is due, but the braking limit still
        // follows the current distance.
        if (now < c.recheckAt) {
            if (!c.blocked) return open;
            ++hurdleWaits_;
            return toHold > 0.0f ? std::sqrt(2.0f * kStopDecel * toHold) * kKmh : 0.0f;
        }
        c.recheckAt = now + kHurdleRecheck;
        bool blocked = false;
        for (float t = 0.0f; t < 30.0f && !blocked; t += 0.1f) {
            // From rest to 2 m/s takes 2 / 0.7 = 2.86 s and covers 2.86 m; from then on the car
            // gains 2 m each second. A car already faster than v1 is reckoned at v1 from the
            // start.
            const float tUp = std::max(v1 - v0, 0.0f) / kAccel;
            const float travelled = t < tUp ? v0 * t + 0.5f * kAccel * t * t
                                            : v0 * tUp + 0.5f * kAccel * tUp * tUp + v1 * (t - tUp);
            const float at = s + travelled;
            if (at > c.s1 + 0.4f) break;
            // The extra delay and the offsets of 0.4 m leave room for a car that arrives a little
            // earlier or later than reckoned.
            for (float lag : {0.0f, 0.3f}) {
                const platform::physics::OrientedBox h =
                    content::LevelGuide::predict(hurdle, t + lag);
                for (float offset : {-0.4f, 0.0f, 0.4f}) {
                    const float q = at + offset;
                    if (q < c.s0 || q > c.s1) continue;
                    if (content::overlaps(carBox(leg, q, 0.3f), h)) blocked = true;
                }
            }
        }
        c.blocked = blocked;
        if (!blocked) return open;
        ++hurdleWaits_;
        return toHold > 0.0f ? std::sqrt(2.0f * kStopDecel * toHold) * kKmh : 0.0f;
    }
    return open;
}

void Autopilot::shift(int gear) {
    if (!car_) return;
    // Through the lever when the level has one, so the HUD and the lights follow.
    car_->shift(gear);
    car_->neutral = false;
    car_->drivable = true;
}

// Callers may pass a raw steering value beyond full lock; it is limited here.
void Autopilot::drive(float throttle, float brake, float steer) {
    car_->setAutopilotInput(vehicle::CarInput{.throttle = std::clamp(throttle, 0.0f, 1.0f),
                                              .brake = std::clamp(brake, 0.0f, 1.0f),
                                              .steer = std::clamp(steer, -1.0f, 1.0f)});
}

// A parent on the transform means the car is attached to another object. Holding does not end
// until it is detached.
bool Autopilot::carried() const {
    return transform().parent() != nullptr;
}

// Once the car is known to be there, each way out of this method goes through drive, so the step
// gets a fresh input.
void Autopilot::onPhysicsStep() {
    if (!car_ || !car_->alive() || !car_->car()) return;
    if (state_ == State::Waiting && !setUp()) {
        drive(0, 1, 0);
        return;
    }
    if (state_ == State::Parked || legs_.empty()) {
        drive(0, 1, 0);
        return;
    }
    Leg& leg = legs_[current_];
    const float dt = time().deltaTime;
    const physics::Pose pose = car_->car()->pose();
    const glm::vec2 center = flat(pose.position);
    const glm::vec3 f3 = pose.rotation * glm::vec3(0, 0, 1);
    const glm::vec2 forward =
        glm::length(flat(f3)) > 1e-6f ? glm::normalize(flat(f3)) : glm::vec2(0, 1);
    const glm::vec2 rear = center + forward * rearAxle_;
    const float direction = leg.reverse ? -1.0f : 1.0f;
    const float speed = car_->speedKmh() * direction;  // along the leg's way

    if (state_ == State::Holding || state_ == State::Stopping) {
        drive(0, 1, car_->controls().steer);
        if (state_ == State::Stopping && std::fabs(car_->speedKmh()) < 0.3f)
            state_ = State::Holding;
        if (state_ == State::Holding) heldFor_ += dt;
        // Even a leg without a hold rests for 0.3 s. Time goes on counting while the car is
        // carried, so a hold that has run out ends as soon as the car is released.
        if (state_ == State::Holding && heldFor_ >= std::max(leg.hold, 0.3f) && !carried()) {
            if (current_ + 1 < legs_.size()) {
                beginLeg(current_ + 1);
            } else {
                state_ = State::Parked;
            }
        }
        return;
    }

    // The rear axle and the middle keep separate progress values, as each search starts from its
    // own last result. Steering uses the first, speed and stopping the second.
    sRear_ = closest(leg, leg.axle, rear, sRear_);
    sCenter_ = closest(leg, leg.path, center, sCenter_);
    const float remaining = leg.length - sCenter_;

    // Steering: the rear axle moves along the car's axis whichever way it goes, so
    // steer it onto its path: the path's own curvature, corrected for the axle's
    // sideways and heading error (critically damped over a couple of metres).
    const glm::vec2 motion = forward * direction;
    const glm::vec2 onPath = pointAt(leg, leg.axle, sRear_);
    const glm::vec2 tangent = axleDirection(leg, sRear_);
    const float sideways = glm::dot(rear - onPath, leftOf(tangent));
    const float headingError =
        std::atan2(glm::dot(motion, leftOf(tangent)), glm::dot(motion, tangent));
    constexpr float kSettle = 2.2f;                            // metres
    // At 7.2 km/h, or 2 m/s, the curvature is read 0.5 + 0.6 = 1.1 m ahead.
    const float lead = 0.5f + 0.3f * std::fabs(speed) / kKmh;  // the wheels take time to turn
    // Left is positive, so an axle left of its path or heading too far left lowers the curvature.
    // Being 0.22 m to the left on a straight path with the right heading gives -0.22 / 4.84 =
    // -0.045 per metre, a gentle bend to the right.
    const float curvature = axleCurvature(leg, sRear_ + lead) -
                            2.0f / kSettle * std::sin(headingError) -
                            sideways / (kSettle * kSettle);
    const float angle = std::atan(curvature * wheelbase_);
    // A curvature of 0.1 with a wheelbase of 2.5 m needs a wheel angle of atan(0.25) = 0.245 rad.
    // Steering input is positive to the right, hence the minus sign; in reverse, left of the
    // motion is the car's right and the sign flips.
    const float steer = (leg.reverse ? 1.0f : -1.0f) * angle / maxSteer_;

    // A fresh leg waits for the wheels to turn to where the path wants them first.
    if (sCenter_ < 0.3f && heldFor_ < 1.0f && std::fabs(speed) < 0.5f) {
        heldFor_ += dt;
        const float wanted = std::clamp(steer, -1.0f, 1.0f) * maxSteer_;
        if (std::fabs(std::fabs(car_->car()->steerAngle()) - std::fabs(wanted)) > 0.05f) {
            drive(0, 1, steer);
            return;
        }
    }

    // Speed: the route's, slower in tight turns, easing to rest at the end.
    const std::size_t i = static_cast<std::size_t>(
        std::lower_bound(leg.arc.begin(), leg.arc.end(), sCenter_) - leg.arc.begin());
    const float cruise = leg.speed[std::min(i, leg.speed.size() - 1)];
    // Full lock takes 35 % off: a cruise speed of 10 km/h becomes 6.5.
    float target = cruise * (1.0f - 0.35f * std::min(std::fabs(steer), 1.0f));
    const float toEnd = std::max(remaining - 0.03f, 0.0f);
    // With 1 m left the limit is sqrt(2 × 0.8 × 0.97) = 1.25 m/s, or 4.5 km/h. The floor of 1.6
    // km/h keeps the car creeping, since the root would otherwise fall to zero at the end.
    target = std::min(target, std::max(std::sqrt(2.0f * kStopDecel * toEnd) * kKmh, 1.6f));
    // Applied after that floor, so a blocked hurdle can still bring the target down to 0.
    target = std::min(target, hurdleLimit(leg, sCenter_, speed, cruise));

    // The second condition accepts a car that has all but stopped within 0.3 m of the end.
    // heldFor_ restarts because it now measures the hold.
    if (remaining < kEndTolerance || (remaining < 0.3f && std::fabs(speed) < 0.5f)) {
        state_ = State::Stopping;
        heldFor_ = 0.0f;
        drive(0, 1, steer);
        return;
    }

    // The engine brakes the car whenever the throttle is off: hold that much back.
    const float torque = std::max(car_->engineTorque, 1.0f);
    const float idle = std::clamp(car_->car()->def().engineBrakeTorque / torque, 0.0f, 0.6f);
    const float error = target - speed;
    float throttle = 0.0f, brake = 0.0f;
    // With idle at 0.1, being 5 km/h too slow gives a throttle of 0.1 + 0.4 = 0.5. Up to 1 km/h
    // too fast, the car gets slightly less than the idle share and no brake, which avoids
    // switching between the two pedals.
    if (target < 0.3f) {
        brake = 1.0f;
    } else if (error > 0.0f) {
        throttle = std::min(idle + 0.08f * error, 0.75f);
    } else if (error < -1.0f) {
        brake = std::min(0.12f * -error, 1.0f);
    } else {
        throttle = idle * 0.8f;
    }
    // Comes after the choice above because it overrides it; speed is counted along the leg, so
    // negative means backwards on a forward leg and forwards on a reverse one.
    if (speed < -0.5f) {  // rolling the wrong way: stop that first
        throttle = 0.0f;
        brake = 1.0f;
    }
    drive(throttle, brake, steer);
}

}  // namespace game::validation
