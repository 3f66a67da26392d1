// The physics of the object model: one World, kept in step with the scene's
// Rigidbody and Collider components.
//
// The app adds it to the engine (engine.addSystem) and provides it as a service
// (engine.services().provide(system)) before the first scene loads; components find
// it there. It must outlive the engine's shutdown, like every system.
//
// Each fixed step, after the components' onPhysicsStep hooks:
//   1. bodies are built for the colliders and rigidbodies activated since the last
//      step, and compound bodies whose colliders changed are rebuilt;
//   2. transforms are pushed (only those that changed since the last step are looked
//      at, so a still level costs nothing here): a static body whose transform's changeStamp moved
//      is teleported and rescaled; a kinematic body gets its transform's world pose as the step's
//      target (so what it meets is pushed); a dynamic body whose transform was changed from outside
//      since the last write-back is teleported, its velocity turned with it: exactly to the
//      transform when code placed it (its local pose changed), or moved as its transform was when a
//      parent carried it;
//   3. World::step(dt);
//   4. dynamic bodies' poses are written to their transforms, parents first (an
//      interpolating rigidbody's transform shows its pose between its last two steps,
//      rewritten in the input phase of a frame that runs no step, so it moves smoothly
//      every frame; the onPhysicsStep hooks of a frame's first step see the transforms
//      as the last frame left them, and the body's own pose is World::pose);
//   5. the step's contacts are delivered to every active, enabled component of both
//      objects: onTriggerEnter/Stay/Exit to the trigger's object (other: the body's
//      object) and to the body's object (other: the trigger's), onCollisionEnter to
//      both. A side that is no longer active and enabled when its event comes up
//      fires nothing, not even an exit: switching a trigger off silences it at once.
// No game code runs inside Bullet. Bodies belong to their components, which release
// them when they are deactivated or destroyed, so replacing a scene empties the world
// (objects that survive loads keep theirs).
#pragma once

#include "platform/core/System.h"
#include "platform/core/TransformWatch.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/World.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {
class Component;
class GameObject;
class Transform;
struct Time;
}  // namespace platform

namespace platform::physics {

class Collider;
class Rigidbody;

// Anything that holds bodies (or a car) in the system's world. If the system goes
// first, it calls releaseWorld() while the world still exists; a client never touches
// the world afterwards.
class WorldClient {
public:
    virtual void releaseWorld() = 0;

protected:
    ~WorldClient() = default;
};

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(const WorldDef& def = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    World& world() { return world_; }
    const World& world() const { return world_; }

    // The system provided to the component's engine; nullptr (with one error line per
    // run) when the app did not provide one.
    static PhysicsSystem* find(const Component& component);

    // Step 1 above on its own: the world holds a body for every active collider and
    // rigidbody afterwards. Runs at the start of every step.
    void prepare();

    // The object whose component owns the body (a rigidbody's object for a compound,
    // the collider's for a body of its own), e.g. for a ray hit; nullptr if none.
    GameObject* objectOf(BodyId body) const;

    void onInput(Engine& engine) override;
    void onPhysicsStep(Engine& engine, float dt) override;

    // --- For Collider, Rigidbody and the vehicle.
    void join(WorldClient& client);
    void leave(WorldClient& client);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // A compound's colliders changed, or a rigidbody was bound or unbound.
    void markDirty() {
        dirty_ = true;
        ++membership_;
    }

private:
    struct Owner {
        Collider* collider = nullptr;    // a collider with a body of its own
        Rigidbody* rigidbody = nullptr;  // or a rigidbody
    };
    struct Side;

    void createStandalone(Collider& collider, BodyType type);
    void releaseStandalone(Collider& collider);
    void rebuild(Rigidbody& body);
    void pushTransforms();
    void push(Collider& collider);
    void push(Rigidbody& body);
    void moveDynamic(Rigidbody& body);
    void collectDynamic();
    void pullTransforms(const Time& time);
    void write(Rigidbody& body, const Pose& origin);
    float alpha(const Time& time) const;
    static Pose originOf(const Rigidbody& body, const Pose& bodyPose);
    void deliver(const std::vector<ContactEvent>& events);
    bool side(std::uint64_t key, Side& out) const;
    std::uint64_t newKey() { return nextKey_++; }

    World world_;
    std::vector<Collider*> colliders_;     // active and enabled
    std::vector<Rigidbody*> rigidbodies_;  // active and enabled
    std::vector<WorldClient*> clients_;
    std::unordered_map<std::uint64_t, Owner> owners_;  // by body userData
    std::vector<Rigidbody*> scratch_;
    // The enabled dynamic bodies in the order of rigidbodies_, kept while the world's
    // layout (a body made, gone, switched on or off, its type changed) and the list of
    // rigidbodies stand; what they were gathered at.
    std::vector<Rigidbody*> dynamic_;
    std::uint64_t dynamicLayout_ = 0;
    std::uint64_t dynamicMembership_ = ~std::uint64_t{0};
    std::uint64_t membership_ = 0;
    // The transforms of the colliders and rigidbodies above, and who sits on each: step 2
    // visits the moved ones.
    struct Mirrored {
        std::vector<Collider*> colliders;
        std::vector<Rigidbody*> rigidbodies;
    };
    void mirror(Transform& t, Collider* c, Rigidbody* rb);
    void unmirror(Transform& t, Collider* c, Rigidbody* rb);
    TransformWatch moved_;
    std::unordered_map<const Transform*, Mirrored> mirrored_;
    std::uint64_t nextKey_ = 1;
    bool dirty_ = false;
    // Game time the world has been stepped to, for interpolation.
    double simulated_ = 0.0;
    bool clockStarted_ = false;
};

}  // namespace platform::physics
