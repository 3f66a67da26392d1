// The physics world: rigid bodies on Bullet, created from BodyDefs and addressed by
// generation-checked handles. The engine calls step() once per fixed physics step; no
// code of ours or the game's runs inside Bullet: contacts are collected after the step
// and handed back as a list.
#pragma once

#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/Pose.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace platform::physics {

struct WorldDef {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Bullet recomputes every static AABB each step unless told not to. We keep them
    // fixed and update one explicitly whenever its body is teleported or rescaled.
    bool forceUpdateAllAabbs = false;
};

enum class VelocityMode : std::uint8_t { Clear, Keep };

struct RayFilter {
    BodyId ignore;             // e.g. the body casting the ray
    bool hitTriggers = false;  // triggers are transparent by default
};

// A solid body near a probe shape, and how near: the gap between the two shapes
// (0 when they overlap) and the closest points on each.
struct Nearby {
    BodyId body;
    std::uint64_t userData = 0;
    float distance = 0.0f;
    glm::vec3 point{0.0f};       // on the body
    glm::vec3 probePoint{0.0f};  // on the probe
};

// An axis-aligned box in the world.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// A flat probe on a box's face, facing along its local +Z: its rim is rounded by the
// collision margin as the box's is, so whatever lies ahead of the face is as far from
// it as from the box. A bumper's sensor, say.
struct Face {
    glm::vec3 center{0.0f};  // on the face
    glm::quat rotation = glm::identity<glm::quat>();
    glm::vec2 halfSize{0.5f};
    float margin = 0.04f;  // the box's (World::margin)
};

struct RayHit {
    BodyId body;
    std::uint64_t userData = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float fraction = 0.0f;  // along from → to
};

class World {
public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Returns a null id (and logs an error) when the definition is unusable: a
    // non-positive or non-finite size, scale or dynamic mass, or an empty compound.
    BodyId create(const BodyDef& def);
    // A destroyed body that was inside triggers reports TriggerExit for each of them
    // at the start of the next step's events. False for a stale handle.
    bool destroy(BodyId id);
    bool valid(BodyId id) const;
    std::size_t bodyCount() const;

    // Advances the simulation by exactly one step of dt seconds (no substepping) and
    // returns this step's events, valid until the next call. Order: exits, enters,
    // stays, collision enters; within a kind, by body slot.
    //  - TriggerEnter: the first step a trigger and a body overlap (their shapes, not
    //    just their bounds, tested afresh after every step).
    //  - TriggerStay: every step they overlap, the entering step included, so N
    //    overlapping steps give N stays (a fill that grows on stay needs no enter).
    //  - TriggerExit: the first step they no longer overlap, or the step after one of
    //    them was destroyed or disabled.
    //  - CollisionEnter: once when two solid bodies start touching (a contact point at
    //    zero or negative distance); again only after they have separated (no contact
    //    point left within Bullet's contact distance, a centimetre or two).
    // A body that falls asleep inside a trigger keeps reporting stays. Trigger pairs
    // with each other report nothing, and a static or kinematic trigger sees only
    // dynamic bodies (static and kinematic bodies never pair up). dt <= 0 steps nothing but still
    // hands out the exits queued by destroy/disable.
    const std::vector<ContactEvent>& step(float dt);
    const std::vector<ContactEvent>& events() const;

    // Rises whenever a body may have moved, appeared, gone, changed its shape or left
    // or rejoined the simulation (each step, each call that does so from outside): a
    // query of the world whose answer was taken at the same revision still holds.
    std::uint64_t revision() const;
    // Rises whenever a body appears or goes, is moved or resized from outside, changes
    // its type or leaves or rejoins the simulation, but not with a step: what is known
    // of the static bodies (where they are, how large) at one layout revision still
    // holds at the same one. The bodies that move by themselves (dynamic and kinematic)
    // move with every step regardless.
    std::uint64_t layoutRevision() const;
    // Those bodies, solid and enabled (triggers left out), in no particular order.
    const std::vector<BodyId>& movingBodies() const;

    // Time spent inside Bullet's own stepSimulation, summed from when timing was
    // switched on: the floor a level's frame is measured against. Off by default (it
    // costs two clock reads a step); switching it on starts the sums from zero.
    struct BulletTime {
        std::uint64_t steps = 0;
        double seconds = 0.0;
    };
    void timeBulletSteps(bool on);
    BulletTime bulletTime() const;

    // Mutators return false for a stale handle or a body of the wrong type.
    std::optional<Pose> pose(BodyId id) const;
    std::optional<BodyType> type(BodyId id) const;
    // The bounds of the body's shape where it is now, margin included; nullopt for a
    // stale handle or a disabled body.
    std::optional<Bounds> bounds(BodyId id) const;
    // The collision margin that rounds the body's shape (the smallest of its parts').
    std::optional<float> margin(BodyId id) const;
    std::optional<std::uint64_t> userData(BodyId id) const;
    bool setUserData(BodyId id, std::uint64_t userData);

    // Moves any body at once, without sweeping through what lies between. Dynamic
    // bodies keep their velocity only with VelocityMode::Keep (in world space).
    bool teleport(BodyId id, const glm::vec3& position, const glm::quat& rotation,
                  VelocityMode mode = VelocityMode::Clear);
    // Kinematic bodies only: where the body must be at the end of the next step. It
    // travels there during the step with the matching velocity, so what it touches is
    // pushed or carried. Without a new target the body stays where it is.
    bool setKinematicTarget(BodyId id, const glm::vec3& position, const glm::quat& rotation);

    // Velocities in world space (m/s, rad/s). A kinematic body reports the velocity of
    // its last step; setting velocities works on dynamic bodies only.
    std::optional<glm::vec3> linearVelocity(BodyId id) const;
    std::optional<glm::vec3> angularVelocity(BodyId id) const;
    bool setLinearVelocity(BodyId id, const glm::vec3& velocity);
    bool setAngularVelocity(BodyId id, const glm::vec3& velocity);

    // Switches a dynamic body to kinematic (it stops dead and stays put until given a
    // target) and back (it starts at rest, with its mass). Not for static bodies.
    bool setKinematic(BodyId id, bool kinematic);

    // A disabled body is out of the simulation: it collides with nothing, is not hit
    // by rays, and a disabled trigger reports nothing. Disabling reports exits for the
    // triggers it was in (or the bodies inside it) with the next step.
    bool setEnabled(BodyId id, bool enabled);
    bool isEnabled(BodyId id) const;  // false for a stale handle

    // Replaces the scale of the body's shape (a compound scales its children and their
    // offsets) and updates the broadphase, contacts and, for dynamic bodies, inertia.
    bool setScale(BodyId id, const glm::vec3& scale);
    std::optional<glm::vec3> scale(BodyId id) const;

    // The closest hit on the segment from → to, exact for every shape we build.
    std::optional<RayHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                  const RayFilter& filter = {}) const;

    // Every solid, enabled body (triggers left out) within `within` metres of a shape
    // at a pose, each once with its gap to the shape: a distance query of the real
    // shapes, for sensors and clearances, not a contact. `ignore` is left out (the body
    // the probe belongs to), and so is every body `wanted` turns down, before its
    // shape is tested (the ground, say). Unordered.
    using BodyFilter = std::function<bool(BodyId)>;
    std::vector<Nearby> near(const ShapeDef& probe, const Pose& pose, float within,
                             BodyId ignore = {}, const BodyFilter& wanted = {}) const;
    // The same for a body's own shape where it is now (itself left out).
    std::vector<Nearby> near(BodyId body, float within, const BodyFilter& wanted = {}) const;

    // Every solid, enabled body whose bounds overlap a box in the world, each once:
    // the candidates of a distance query. `ignore` and what `wanted` turns down are left
    // out. Unordered.
    std::vector<BodyId> overlapping(const Bounds& box, BodyId ignore = {},
                                    const BodyFilter& wanted = {}) const;
    // A body's gap to a face (0 when they meet) and the closest points, when it is no
    // more than `within` away. Exact for boxes: where a box's face is parallel to the
    // probe and the closest points make a patch, the gap is the same wherever in the
    // patch they are taken.
    std::optional<Nearby> near(const Face& face, BodyId body, float within) const;

    // For the vehicle module, which builds on Bullet directly. The pointer is valid
    // until the body is destroyed; bodyOf maps a Bullet object back to its handle.
    btDiscreteDynamicsWorld& bullet();
    btRigidBody* bulletBody(BodyId id);
    BodyId bodyOf(const btRigidBody* body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::physics
