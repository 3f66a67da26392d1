/*
 * Keeps a Bullet dynamics world behind handles: a BodyId names a slot and a generation, and
 * Impl::find() yields the record only while both match, so calls with a stale id fail instead of
 * touching the slot's next body. Changes to pose, shape, type or membership raise the revision
 * counters, by which cached lists are known to be out of date. step() applies the kinematic
 * targets, advances Bullet and returns the sorted contacts together with exits left by removals.
 * Spatial queries take candidates from the broadphase by their bounds, and all but overlapping()
 * then test the real shapes.
 */
#include "platform/physics/World.h"

#include "platform/core/Log.h"
#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ClosestPoints.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/ShapeRaycast.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace platform::physics {
namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A zero, tiny or non-finite quaternion becomes the identity, since dividing by its length would
// put NaN or infinity into Bullet's transforms.
glm::quat normalizedOrIdentity(const glm::quat& q) {
    const float length = glm::length(q);
    if (!std::isfinite(length) || length < 1e-6f) return glm::identity<glm::quat>();
    return q / length;
}

// Static and kinematic bodies share Bullet's static group, so they never pair up.
int filterGroup(BodyType type) {
    return type == BodyType::Dynamic ? int(btBroadphaseProxy::DefaultFilter)
                                     : int(btBroadphaseProxy::StaticFilter);
}
// The XOR clears just the static bit. Two bodies of the static group therefore reject each other,
// while a dynamic one accepts both groups and is accepted by both.
int filterMask(BodyType type) {
    return type == BodyType::Dynamic
               ? int(btBroadphaseProxy::AllFilter)
               : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

// Activates the dynamic objects whose bounds meet the tested box; static and kinematic ones are
// passed over.
struct WakeDynamic : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

// Walks the broadphase along the ray and tests each candidate's real shape.
struct ClosestRay : btBroadphaseRayCallback {
    ClosestRay(const btVector3& rayFrom, const btVector3& rayTo, const btCollisionObject* skip,
               bool triggers)
        : from(rayFrom), to(rayTo), ignore(skip), hitTriggers(triggers) {
        // The two ends must differ, or there is no direction to normalize; raycast() turns equal
        // ends away before building this.
        const btVector3 delta = to - from;
        const btVector3 direction = delta.normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase multiplies by the inverse direction, so a zero component gets a huge
            // number in place of a division by zero.
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        }
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        // The direction has unit length, so this is the segment's length: a delta of (0, -2, 0)
        // gives 2.
        m_lambda_max = direction.dot(delta);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore || (!hitTriggers && !object->hasContactResponse())) return true;
        // raycastShape succeeds only for an entry before hit.fraction and then lowers it, so the
        // candidates may come in any order and closest still ends up as the nearest.
        if (raycastShape(*object->getCollisionShape(), object->getWorldTransform(), from, to,
                         hit)) {
            closest = object;
        }
        return true;
    }

    btVector3 from;
    btVector3 to;
    const btCollisionObject* ignore;
    bool hitTriggers;
    ShapeRayHit hit;
    const btCollisionObject* closest = nullptr;
};

// Collects every solid candidate whose bounds meet a box, once each.
struct Candidates : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers have no contact response and are left out here. Only bounds have been compared
        // so far, so an entry in found may not touch the box at all.
        if (object && object != skip && object->hasContactResponse()) found.push_back(object);
        return true;
    }
    const btCollisionObject* skip = nullptr;
    std::vector<const btCollisionObject*> found;
};

// The closest points of one pair within the threshold.
struct Gap : btCollisionWorld::ContactResultCallback {
    explicit Gap(float within) { m_closestDistanceThreshold = btScalar(within); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Overlap is reported as a negative distance and counts as 0, so among several overlapping
        // points the first one stays.
        const float d = std::max(float(point.getDistance()), 0.0f);
        if (!found || d < distance) {
            found = true;
            distance = d;
            // Points A and B follow the order the pair was tested in (probe first), but
            // Bullet may swap them: tell them apart by which object reported A.
            const bool probeIsA = a->getCollisionObject() == probe;
            onProbe = toGlm(probeIsA ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            onBody = toGlm(probeIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        }
        return 0;
    }
    const btCollisionObject* probe = nullptr;
    bool found = false;
    float distance = 0.0f;
    glm::vec3 onProbe{0.0f};
    glm::vec3 onBody{0.0f};
};

}  // namespace

struct World::Impl {
    explicit Impl(const WorldDef& def) {
        world.setGravity(toBullet(def.gravity));
        // Bullet calls this for each overlapping pair, which lets the ContactTracker come in
        // before the narrow phase.
        dispatcher.setNearCallback(&ContactTracker::nearCallback);
        world.setForceUpdateAllAabbs(def.forceUpdateAllAabbs);
    }

    ~Impl() {
        // The Bullet world would otherwise walk bodies we already freed.
        for (Slot& slot : slots) {
            if (slot.record && slot.record->body->isInWorld()) {
                world.removeRigidBody(slot.record->body.get());
            }
        }
    }

    struct Slot {
        // Generations start at 1 and destroy() steps over 0 when the counter wraps, so 0 is never
        // given to a body.
        std::uint32_t generation = 1;
        std::unique_ptr<BodyRecord> record;
    };

    // Returns nullptr for a null id, an index past the slots, an emptied slot or one since given
    // to another body. The public calls rely on this as their check of the id.
    BodyRecord* find(BodyId id) const {
        if (id.isNull() || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        if (slot.generation != id.generation || !slot.record) return nullptr;
        return slot.record.get();
    }

    void addToWorld(BodyRecord& record) {
        btRigidBody* body = record.body.get();
        // Group and mask are fixed here from record.type, so the type must be set before the body
        // is added.
        world.addRigidBody(body, filterGroup(record.type), filterMask(record.type));
        // Bullet skips sleeping bodies when it derives kinematic velocities, so a kinematic body
        // must not fall asleep.
        if (record.type == BodyType::Kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
        // A sleeping body would not notice a static or kinematic body appearing on it.
        if (record.type != BodyType::Dynamic) wake(*body);
    }

    void removeFromWorld(BodyRecord& record) {
        if (!record.body->isInWorld()) return;
        // Waking comes first, while the body still stands in its place: sleepers resting on it
        // would otherwise hang in the air once it is gone.
        wake(*record.body);
        world.removeRigidBody(record.body.get());
        // The contacts the body had end without a step to notice it, so their exits go to pending
        // for the next step() to hand out.
        contacts.forget(record, pending);
    }

    // Takes the bounds from the shape and the pose as they are now, so it must run before a move
    // or rescale to reach the old neighbours, and again after it to reach the new ones.
    void wake(const btCollisionObject& object) {
        btVector3 min;
        btVector3 max;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
        WakeDynamic callback;
        broadphase.aabbTest(min, max, callback);
    }

    // After a pose or shape change made from outside the simulation.
    void refreshAabb(BodyRecord& record) {
        if (!record.body->isInWorld()) return;
        // The broadphase box is brought up to date before anything is woken. A dynamic body is
        // then activated itself; any other wakes the dynamic bodies around it.
        world.updateSingleAabb(record.body.get());
        if (record.type == BodyType::Dynamic) {
            record.body->activate(true);
        } else {
            wake(*record.body);
        }
    }

    void makeDynamic(BodyRecord& record) {
        btRigidBody& body = *record.body;
        btVector3 inertia(0, 0, 0);
        // Inertia follows from shape and mass, so it is worked out anew each time a body becomes
        // dynamic.
        record.shape.root()->calculateLocalInertia(record.mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(record.mass, inertia);
        body.updateInertiaTensor();
        // Forced, because a plain state change doesn't lift the DISABLE_DEACTIVATION that a
        // kinematic body was given.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }

    void makeKinematic(BodyRecord& record) {
        btRigidBody& body = *record.body;
        // Zero mass makes the body immovable for the solver. The real mass stays in record.mass,
        // from which makeDynamic() restores it.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.updateInertiaTensor();
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }

    void stop(btRigidBody& body) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet keeps a second set of velocities for interpolation; both are cleared, along with
        // the forces gathered so far, so no old motion carries on.
        body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    // Declared after the Bullet world, so the records are freed before it; ~Impl() has taken their
    // bodies out by then.
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveBodies = 0;
    std::vector<std::uint32_t> targets;  // slots given a kinematic target since the last step

    ContactTracker contacts;
    std::vector<ContactEvent> pending;  // exits from destroy/disable, handed out next step
    std::vector<ContactEvent> events;

    // revision also rises with each step that advances the world, layoutRevision only with changes
    // made through calls such as create() or teleport().
    std::uint64_t revision = 0;
    std::uint64_t layoutRevision = 0;
    // The solid, enabled dynamic and kinematic bodies, as of `movingAt` (a layout revision).
    std::vector<BodyId> moving;
    // Empty until the first gathering, so a layout revision of 0 isn't mistaken for a list already
    // built.
    std::optional<std::uint64_t> movingAt;
    bool timing = false;
    BulletTime bulletTime;
};

World::World(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {
}
World::~World() = default;

BodyId World::create(const BodyDef& def) {
    std::string error;
    if (!finite(def.position)) error = "position must be finite";
    // The test is written as the negation of what is valid, so NaN is rejected as well. A static
    // or kinematic body may have mass 0.
    if (error.empty() && def.type == BodyType::Dynamic &&
        !(std::isfinite(def.mass) && def.mass > 0.0f)) {
        error = "a dynamic body needs a positive mass";
    }
    if (error.empty() && !(std::isfinite(def.friction) && def.friction >= 0.0f)) {
        error = "friction must be zero or more";
    }
    if (error.empty() && !(std::isfinite(def.restitution) && def.restitution >= 0.0f)) {
        error = "restitution must be zero or more";
    }
    std::optional<OwnedShape> shape;
    if (error.empty()) shape = OwnedShape::build(def.shape, error);
    // shape is empty both when an earlier check failed and when the shape couldn't be built, so
    // this one exit covers every rejection. No slot has been taken yet.
    if (!shape) {
        log::error("physics: body (userData {}) rejected: {}", def.userData, error);
        return {};
    }

    std::uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = std::uint32_t(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    // Taken only after the vector may have grown, since growing moves the slots.
    Impl::Slot& slot = impl_->slots[index];

    auto record = std::make_unique<BodyRecord>(std::move(*shape));
    record->id = BodyId{index, slot.generation};
    record->type = def.type;
    record->trigger = def.isTrigger;
    record->enabled = def.enabled;
    // A static or kinematic body given mass 0 keeps 0.001, so that setKinematic(id, false) has a
    // positive mass to work with.
    record->mass = def.type == BodyType::Dynamic ? def.mass : std::max(def.mass, 1e-3f);
    record->userData = def.userData;

    // Every body starts with mass 0, which Bullet treats as static; makeDynamic() or
    // makeKinematic() below turns it into the wanted kind.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, record->shape.root());
    info.m_startWorldTransform = toBullet(def.position, normalizedOrIdentity(def.rotation));
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    record->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *record->body;
    // The record lives on the heap, so this pointer stays good when the unique_ptr is moved into
    // the slot.
    body.setUserPointer(record.get());
    if (def.isTrigger) {
        body.setCollisionFlags(body.getCollisionFlags() |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (def.type == BodyType::Dynamic) impl_->makeDynamic(*record);
    if (def.type == BodyType::Kinematic) impl_->makeKinematic(*record);

    // A body created disabled still has a record and a valid id; it just isn't in the Bullet
    // world.
    if (record->enabled) impl_->addToWorld(*record);
    slot.record = std::move(record);
    ++impl_->liveBodies;
    ++impl_->revision;
    ++impl_->layoutRevision;
    return slot.record->id;
}

bool World::destroy(BodyId id) {
    BodyRecord* record = impl_->find(id);
    if (!record) return false;
    // Out of the Bullet world first: the reset below frees the body that world points to.
    impl_->removeFromWorld(*record);
    Impl::Slot& slot = impl_->slots[id.index];
    slot.record.reset();
    // An id of slot 3, generation 5 stops matching once the slot is at 6, even after the slot is
    // used again.
    if (++slot.generation == 0) slot.generation = 1;
    impl_->freeSlots.push_back(id.index);
    --impl_->liveBodies;
    ++impl_->revision;
    ++impl_->layoutRevision;
    return true;
}

bool World::valid(BodyId id) const {
    return impl_->find(id) != nullptr;
}

std::size_t World::bodyCount() const {
    return impl_->liveBodies;
}

const std::vector<ContactEvent>& World::step(float dt) {
    Impl& impl = *impl_;
    impl.events.clear();
    // The exits left by removals open this step's list, and pending takes over the emptied buffer
    // with its capacity.
    impl.events.swap(impl.pending);
    // A zero, negative or non-finite dt still hands out the pending exits, but nothing moves and
    // the kinematic targets wait for the next real step.
    if (std::isfinite(dt) && dt > 0.0f) {
        for (std::uint32_t index : impl.targets) {
            BodyRecord* record = impl.slots[index].record.get();
            // The slot may have been emptied or reused since, or the target cancelled by a
            // teleport. A target set again after such a teleport lists the slot twice; clearing
            // hasTarget makes the second visit do nothing.
            if (!record || !record->hasTarget) continue;
            record->hasTarget = false;
            const btTransform target = toBullet(record->targetPosition, record->targetRotation);
            // Bullet derives the kinematic velocity from the interpolation transform (the
            // pose at the end of the last step) to this one.
            record->body->setWorldTransform(target);
            // Bullet doesn't advance a body outside its world, so its interpolation pose is moved
            // along here. Otherwise enabling it later would turn the whole distance into velocity.
            if (!record->body->isInWorld()) record->body->setInterpolationWorldTransform(target);
        }
        impl.targets.clear();
        if (impl.timing) {
            const auto start = std::chrono::steady_clock::now();
            impl.world.stepSimulation(dt, 0);
            impl.bulletTime.seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++impl.bulletTime.steps;
        } else {
            // With 0 substeps Bullet advances once by exactly dt and does no time keeping of its
            // own, so the caller decides the step length.
            impl.world.stepSimulation(dt, 0);
        }
        impl.contacts.collect(impl.world, impl.events);
        ++impl.revision;
    }
    // An insertion sort: stable, and no buffer to allocate for the handful of events a
    // step has.
    auto before = [](const ContactEvent& l, const ContactEvent& r) {
        // Orders by kind, then by the slots of a and b, so the order delivered doesn't hang on the
        // order Bullet found the pairs in.
        if (l.kind != r.kind) return l.kind < r.kind;
        if (l.a.index != r.a.index) return l.a.index < r.a.index;
        return l.b.index < r.b.index;
    };
    std::vector<ContactEvent>& events = impl.events;
    for (std::size_t i = 1; i < events.size(); ++i) {
        // An element already in place costs one comparison and no move. For keys 1, 3, 2 the 2 is
        // lifted out at i = 2, the 3 moves up and the 2 lands at index 1.
        if (!before(events[i], events[i - 1])) continue;
        ContactEvent e = std::move(events[i]);
        std::size_t j = i;
        for (; j > 0 && before(e, events[j - 1]); --j)
            events[j] = std::move(events[j - 1]);
        events[j] = std::move(e);
    }
    return impl.events;
}

void World::timeBulletSteps(bool on) {
    impl_->timing = on;
    // Switching on starts the totals afresh, even when already on; switching off leaves them
    // readable.
    if (on) impl_->bulletTime = {};
}

std::uint64_t World::revision() const {
    return impl_->revision;
}

std::uint64_t World::layoutRevision() const {
    return impl_->layoutRevision;
}

const std::vector<BodyId>& World::movingBodies() const {
    Impl& impl = *impl_;
    // Steps don't raise the layout revision, so the list is gathered once and reused until a body
    // is made, destroyed or changed. A later gathering refills the same vector, so a reference
    // held across such changes sees its contents replaced.
    if (impl.movingAt == impl.layoutRevision) return impl.moving;
    impl.moving.clear();
    for (const Impl::Slot& slot : impl.slots) {
        const BodyRecord* record = slot.record.get();
        // Being in the Bullet world stands for being enabled here. The bodies come in slot order,
        // not in order of creation, as freed slots are used again.
        if (record && record->type != BodyType::Static && !record->trigger &&
            record->body->isInWorld()) {
            impl.moving.push_back(record->id);
        }
    }
    impl.movingAt = impl.layoutRevision;
    return impl.moving;
}

World::BulletTime World::bulletTime() const {
    return impl_->bulletTime;
}

const std::vector<ContactEvent>& World::events() const {
    return impl_->events;
}

std::optional<Pose> World::pose(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    // Read from the body itself, so a disabled body has a pose too, unlike bounds().
    const btTransform& t = record->body->getWorldTransform();
    return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

std::optional<BodyType> World::type(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return record->type;
}

std::optional<Bounds> World::bounds(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record || !record->body->isInWorld()) return std::nullopt;
    // From the pose now: the broadphase's box of a dynamic body is from before its
    // last integration.
    btVector3 min;
    btVector3 max;
    record->body->getCollisionShape()->getAabb(record->body->getWorldTransform(), min, max);
    return Bounds{toGlm(min), toGlm(max)};
}

namespace {
float smallestMargin(const btCollisionShape& shape) {
    if (!shape.isCompound()) return float(shape.getMargin());
    // A compound's own margin means nothing: its parts carry theirs.
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    // Infinity lets the first child's margin win, so children with 0.04 and 0.01 give 0.01. A
    // compound without children gives 0.
    float margin = compound.getNumChildShapes() > 0 ? INFINITY : 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        margin = std::min(margin, smallestMargin(*compound.getChildShape(i)));
    return margin;
}
}  // namespace

std::optional<float> World::margin(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return smallestMargin(*record->body->getCollisionShape());
}

std::optional<std::uint64_t> World::userData(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return record->userData;
}

bool World::setUserData(BodyId id, std::uint64_t userData) {
    BodyRecord* record = impl_->find(id);
    if (!record) return false;
    // No revision is raised: this number plays no part in the simulation.
    record->userData = userData;
    return true;
}

bool World::teleport(BodyId id, const glm::vec3& position, const glm::quat& rotation,
                     VelocityMode mode) {
    BodyRecord* record = impl_->find(id);
    if (!record || !finite(position)) return false;
    btRigidBody& body = *record->body;
    // A static or kinematic body may be holding sleepers up where it stands now, so they are woken
    // before it leaves; refreshAabb() wakes those at the new place.
    if (body.isInWorld() && record->type != BodyType::Dynamic) impl_->wake(body);
    const btTransform t = toBullet(position, normalizedOrIdentity(rotation));
    body.setWorldTransform(t);
    // Both poses are set, or Bullet would take the jump for a motion and derive a velocity from
    // it.
    body.setInterpolationWorldTransform(t);
    // VelocityMode matters only for dynamic bodies; the others are stopped whatever it says.
    if (mode == VelocityMode::Clear || record->type != BodyType::Dynamic) impl_->stop(body);
    // A target set before the teleport would pull the body away again at the next step.
    record->hasTarget = false;
    impl_->refreshAabb(*record);
    ++impl_->revision;
    ++impl_->layoutRevision;
    return true;
}

bool World::setKinematicTarget(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    BodyRecord* record = impl_->find(id);
    if (!record || record->type != BodyType::Kinematic || !finite(position)) return false;
    // Listed once while a target is waiting; further calls before the step overwrite it, so the
    // last one wins. The body doesn't move until step().
    if (!record->hasTarget) impl_->targets.push_back(id.index);
    record->hasTarget = true;
    record->targetPosition = position;
    record->targetRotation = normalizedOrIdentity(rotation);
    return true;
}

std::optional<glm::vec3> World::linearVelocity(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return toGlm(record->body->getLinearVelocity());
}

std::optional<glm::vec3> World::angularVelocity(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return toGlm(record->body->getAngularVelocity());
}

bool World::setLinearVelocity(BodyId id, const glm::vec3& velocity) {
    BodyRecord* record = impl_->find(id);
    if (!record || record->type != BodyType::Dynamic || !finite(velocity)) return false;
    record->body->setLinearVelocity(toBullet(velocity));
    // A sleeping body isn't integrated, so without this the new velocity would have no effect.
    record->body->activate(true);
    return true;
}

bool World::setAngularVelocity(BodyId id, const glm::vec3& velocity) {
    BodyRecord* record = impl_->find(id);
    if (!record || record->type != BodyType::Dynamic || !finite(velocity)) return false;
    record->body->setAngularVelocity(toBullet(velocity));
    // Woken for the same reason as in setLinearVelocity().
    record->body->activate(true);
    return true;
}

bool World::setKinematic(BodyId id, bool kinematic) {
    BodyRecord* record = impl_->find(id);
    if (!record || record->type == BodyType::Static) return false;
    const BodyType wanted = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    // Asking for the present type succeeds and leaves velocity and target alone; only a real
    // change stops the body.
    if (record->type == wanted) return true;
    // Bullet fixes a body's collision groups and its world lists when it is added, so
    // the body goes out and back in. Its contacts are found again by the next step.
    const bool inWorld = record->body->isInWorld();
    // Taken out directly and not through removeFromWorld(), so its contacts aren't forgotten and
    // no exits are queued for a body that stays where it is.
    if (inWorld) impl_->world.removeRigidBody(record->body.get());
    btRigidBody& body = *record->body;
    impl_->stop(body);
    // Starts the interpolation at the present pose, so the first kinematic step derives no
    // velocity from an older one.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    record->hasTarget = false;
    // Must come before addToWorld(), which picks the collision group by type.
    record->type = wanted;
    if (kinematic) {
        impl_->makeKinematic(*record);
    } else {
        impl_->makeDynamic(*record);
    }
    if (inWorld) impl_->addToWorld(*record);
    ++impl_->revision;
    ++impl_->layoutRevision;
    return true;
}

bool World::setEnabled(BodyId id, bool enabled) {
    BodyRecord* record = impl_->find(id);
    if (!record) return false;
    // A repeated call changes nothing and raises no revision, so cached lists stay good.
    if (record->enabled == enabled) return true;
    record->enabled = enabled;
    if (enabled) {
        impl_->addToWorld(*record);
        // addToWorld() wakes the surroundings only for static and kinematic bodies; a dynamic one
        // is woken itself.
        if (record->type == BodyType::Dynamic) record->body->activate(true);
    } else {
        impl_->removeFromWorld(*record);
    }
    ++impl_->revision;
    ++impl_->layoutRevision;
    return true;
}

bool World::isEnabled(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    return record && record->enabled;
}

bool World::setScale(BodyId id, const glm::vec3& scale) {
    BodyRecord* record = impl_->find(id);
    if (!record || !OwnedShape::validScale(scale)) return false;
    btRigidBody& body = *record->body;
    const bool inWorld = body.isInWorld();
    // Woken with the old size, since a shrinking body may drop what rested on it. refreshAabb()
    // below deals with the new size.
    if (inWorld) impl_->wake(body);
    record->shape.setScale(scale);
    if (record->type == BodyType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        record->shape.root()->calculateLocalInertia(record->mass, inertia);
        // The mass stays the same, but its spread changes with the size, so the inertia has to be
        // worked out again.
        body.setMassProps(record->mass, inertia);
        body.updateInertiaTensor();
    }
    if (inWorld) {
        // Cached contact points were computed for the old size.
        impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                                         &impl_->dispatcher);
        impl_->refreshAabb(*record);
    }
    ++impl_->revision;
    ++impl_->layoutRevision;
    return true;
}

std::optional<glm::vec3> World::scale(BodyId id) const {
    const BodyRecord* record = impl_->find(id);
    if (!record) return std::nullopt;
    return record->shape.scale();
}

std::optional<RayHit> World::raycast(const glm::vec3& from, const glm::vec3& to,
                                     const RayFilter& filter) const {
    if (!finite(from) || !finite(to)) return std::nullopt;
    // A ray without length has no direction, which ClosestRay needs.
    if (from == to) return std::nullopt;
    // A null or stale id finds no record, and then no body is left out.
    const BodyRecord* ignored = impl_->find(filter.ignore);
    ClosestRay ray(toBullet(from), toBullet(to), ignored ? ignored->body.get() : nullptr,
                   filter.hitTriggers);
    impl_->broadphase.rayTest(ray.from, ray.to, ray);
    const BodyRecord* hit = BodyRecord::of(ray.closest);
    if (!hit) return std::nullopt;
    const float fraction = float(ray.hit.fraction);
    // The point is taken along the caller's own segment: from (0, 10, 0) to (0, 0, 0), fraction
    // 0.25 gives (0, 7.5, 0).
    return RayHit{hit->id, hit->userData, from + (to - from) * fraction, toGlm(ray.hit.normal),
                  fraction};
}

namespace {

struct Closest {
    bool found = false;
    float distance = 0.0f;  // 0 when they overlap
    btVector3 onA{0, 0, 0};
    btVector3 onB{0, 0, 0};
};

// The closest points of two shapes no more than `within` apart, as Bullet's pair test
// finds them (GJK on each pair of convex parts), without making and dropping a
// collision algorithm and a manifold for every call. False, with nothing done, for a
// shape that is neither convex nor a compound of such.
bool closestParts(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                  const btTransform& tb, float within, Closest& best) {
    // Splits a first and then b until both sides are single parts. best is shared by all the
    // pairs, so a compound of two against one of three makes six tests and keeps the nearest.
    if (a.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(a);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (!closestParts(*compound.getChildShape(i), ta * compound.getChildTransform(i), b, tb,
                              within, best)) {
                // One unsupported part fails the whole call, although best may already hold a
                // result from earlier parts; on false the caller must disregard it.
                return false;
            }
        }
        return true;
    }
    if (b.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(b);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (!closestParts(a, ta, *compound.getChildShape(i), tb * compound.getChildTransform(i),
                              within, best)) {
                return false;
            }
        }
        return true;
    }
    if (!a.isConvex() || !b.isConvex()) return false;
    const auto& convexA = static_cast<const btConvexShape&>(a);
    const auto& convexB = static_cast<const btConvexShape&>(b);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector gjk(&convexA, &convexB, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    // GJK measures between the cores without their margins, so the limit grows by both: within 0.5
    // and margins of 0.04 each reach 0.58.
    const btScalar reach = btScalar(within) + convexA.getMargin() + convexB.getMargin();
    input.m_maximumDistanceSquared = reach * reach;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // Nothing in reach is still a completed test, hence true; false is kept for shapes this can't
    // handle.
    if (!result.m_hasResult) return true;
    const float d = std::max(float(result.m_distance), 0.0f);
    if (d > within || (best.found && d >= best.distance)) return true;
    best.found = true;
    best.distance = d;
    best.onB = result.m_pointInWorld;
    // The normal points from B towards A, so going along it by the signed distance leads to A's
    // surface: 0.2 above onB for an upward normal and a gap of 0.2. When the shapes overlap the
    // distance is negative and onA lies on the other side.
    best.onA = result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance;
    return true;
}

std::vector<Nearby> nearObject(btCollisionWorld& world, btBroadphaseInterface& broadphase,
                               btCollisionObject& probe, float within,
                               const btCollisionObject* ignore, const World::BodyFilter& wanted) {
    std::vector<Nearby> out;
    // A negative, infinite or NaN reach finds nothing.
    if (!(std::isfinite(within) && within >= 0.0f)) return out;
    btVector3 min, max;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), min, max);
    const btVector3 reach(within, within, within);
    Candidates candidates;
    candidates.skip = ignore;
    // The probe's bounds are grown by the reach on each side, so a body within that distance can't
    // be missed by the coarse test.
    broadphase.aabbTest(min - reach, max + reach, candidates);
    for (const btCollisionObject* other : candidates.found) {
        const BodyRecord* record = BodyRecord::of(other);
        // A probe that is itself a body of the world meets its own bounds and has to be skipped.
        // The caller's filter runs before the costly shape test.
        if (other == &probe || !record || (wanted && !wanted(record->id))) continue;
        Closest parts;
        if (closestParts(*probe.getCollisionShape(), probe.getWorldTransform(),
                         *other->getCollisionShape(), other->getWorldTransform(), within, parts)) {
            // Tested and too far away: there is no need for the slower pair test below.
            if (!parts.found) continue;
            out.push_back(
                {record->id, record->userData, parts.distance, toGlm(parts.onB), toGlm(parts.onA)});
            continue;
        }
        Gap gap(within);
        gap.probe = &probe;
        // Only for shapes closestParts() can't handle. Bullet wants a non-const object here, hence
        // the cast.
        world.contactPairTest(&probe, const_cast<btCollisionObject*>(other), gap);
        if (!gap.found || gap.distance > within) continue;
        out.push_back({record->id, record->userData, gap.distance, gap.onBody, gap.onProbe});
    }
    return out;
}

// The gap between a face's core (the rectangle the margin rounds) and a shape: exact
// for boxes, GJK against the face as a box of no depth for anything else convex.
bool closestToFace(const Rectangle& core, float margin, const btCollisionShape& shape,
                   const btTransform& transform, float within, Closest& best) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            // All children share best, so the nearest part of the compound is what remains.
            if (!closestToFace(core, margin, *compound.getChildShape(i),
                               transform * compound.getChildTransform(i), within, best)) {
                return false;
            }
        }
        return true;
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const auto& box = static_cast<const btBoxShape&>(shape);
        const ClosestPair pair = closestPoints(
            core, OrientedBox{toGlm(transform.getOrigin()), toGlm(transform.getBasis()),
                              toGlm(box.getHalfExtentsWithoutMargin())});
        const float margins = float(box.getMargin()) + margin;
        // The distance is between the cores, so both margins come off: cores 0.3 apart with
        // margins 0.04 and 0.01 leave 0.25. Less than nothing counts as touching.
        const float d = std::max(pair.distance - margins, 0.0f);
        if (d > within || (best.found && d >= best.distance)) return true;
        // The margins lie along the line between the cores' closest points.
        const glm::vec3 towardFace = pair.distance > 0.0f
                                         ? (pair.onRectangle - pair.onBox) / pair.distance
                                         : glm::vec3(0.0f);
        best.found = true;
        best.distance = d;
        // Each point moves from its core towards the other by its own margin, onto the rounded
        // surface. When the cores touch, towardFace is zero and the points stay on the cores.
        best.onA = toBullet(pair.onRectangle - towardFace * margin);
        best.onB = toBullet(pair.onBox + towardFace * float(box.getMargin()));
        return true;
    }
    // A box's half extents include its margin, so it is added back to the core: 0.46 by 0.26 with
    // margin 0.04 gives 0.5 by 0.3, and 0.04 in depth.
    btBoxShape slab(btVector3(core.half.x + margin, core.half.y + margin, margin));
    slab.setMargin(margin);  // the box made a thin one's margin smaller: no depth left
    btTransform at(toBullet(core.axes), toBullet(core.center));
    return closestParts(slab, at, shape, transform, within, best);
}

}  // namespace

std::vector<BodyId> World::overlapping(const Bounds& box, BodyId ignore,
                                       const BodyFilter& wanted) const {
    std::vector<BodyId> out;
    if (!finite(box.min) || !finite(box.max)) return out;
    const BodyRecord* ignored = impl_->find(ignore);
    Candidates candidates;
    candidates.skip = ignored ? ignored->body.get() : nullptr;
    impl_->broadphase.aabbTest(toBullet(box.min), toBullet(box.max), candidates);
    for (const btCollisionObject* other : candidates.found) {
        const BodyRecord* record = BodyRecord::of(other);
        // Bounds alone decide, so a rotated body can be listed although its shape stays clear of
        // the box. Triggers are already left out by Candidates.
        if (record && (!wanted || wanted(record->id))) out.push_back(record->id);
    }
    return out;
}

std::optional<Nearby> World::near(const Face& face, BodyId body, float within) const {
    const BodyRecord* record = impl_->find(body);
    if (!record || !record->body->isInWorld() || !finite(face.center) ||
        !(std::isfinite(within) && within >= 0.0f)) {
        return std::nullopt;
    }
    // A negative or non-finite margin is treated as 0.
    const float margin = std::isfinite(face.margin) ? std::max(face.margin, 0.0f) : 0.0f;
    const glm::mat3 axes = glm::mat3_cast(normalizedOrIdentity(face.rotation));
    // The core is set back along the face's third axis and shrunk by the margin, so that rounding
    // it reaches the face again. Half size 0.5 with margin 0.04 gives 0.46, set 0.04 back; a face
    // smaller than its margin shrinks to a line or a point.
    const Rectangle core{face.center - axes[2] * margin, axes,
                         glm::max(face.halfSize - margin, glm::vec2(0.0f))};
    Closest parts;
    // Ends without a result both for a shape that can't be tested and for one out of reach.
    if (!closestToFace(core, margin, *record->body->getCollisionShape(),
                       record->body->getWorldTransform(), within, parts) ||
        !parts.found) {
        return std::nullopt;
    }
    return Nearby{record->id, record->userData, parts.distance, toGlm(parts.onB), toGlm(parts.onA)};
}

std::vector<Nearby> World::near(const ShapeDef& probe, const Pose& pose, float within,
                                BodyId ignore, const BodyFilter& wanted) const {
    std::string error;
    std::optional<OwnedShape> shape = OwnedShape::build(probe, error);
    if (!shape || !finite(pose.position)) return {};
    // The probe is never added to the world, so it causes no contacts and wakes nothing. It
    // borrows the shape, which is declared earlier and so outlives it.
    btCollisionObject object;
    object.setCollisionShape(shape->root());
    object.setWorldTransform(toBullet(pose.position, normalizedOrIdentity(pose.rotation)));
    const BodyRecord* ignored = impl_->find(ignore);
    return nearObject(impl_->world, impl_->broadphase, object, within,
                      ignored ? ignored->body.get() : nullptr, wanted);
}

std::vector<Nearby> World::near(BodyId body, float within, const BodyFilter& wanted) const {
    const BodyRecord* record = impl_->find(body);
    if (!record || !record->body->isInWorld()) return {};
    // Nothing needs to be ignored: nearObject() leaves out the probe itself.
    return nearObject(impl_->world, impl_->broadphase, *record->body, within, nullptr, wanted);
}

btDiscreteDynamicsWorld& World::bullet() {
    // Changes made straight on the Bullet world bypass the records and raise neither revision
    // counter.
    return impl_->world;
}

btRigidBody* World::bulletBody(BodyId id) {
    BodyRecord* record = impl_->find(id);
    // The record owns the body, so the pointer is good only until destroy() is called for this id.
    return record ? record->body.get() : nullptr;
}

BodyId World::bodyOf(const btRigidBody* body) const {
    const BodyRecord* record = BodyRecord::of(body);
    return record ? record->id : BodyId{};
}

}  // namespace platform::physics
