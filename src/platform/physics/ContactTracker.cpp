/*
 * Turns Bullet's contacts after a step into enter, stay and exit events by remembering pairs
 * between calls. collect() raises the step stamp, lets gatherSolid() and gatherTriggers() mark the
 * pairs they still find, then compares: a pair with an old stamp has ended, one that penetrates
 * for the first time has begun. nearCallback() keeps triggers out of the ordinary contact work, so
 * their overlaps are tested separately. forget() ends one body's pairs outside that cycle.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/physics/BodyRecord.h"
#include "platform/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

namespace platform::physics {
namespace {

// The order of the two counts, so callers fix it first: lower index first for solid pairs, the
// trigger first otherwise. Indices 2 and 5 give 0x0000000200000005. Generations are left out, so a
// pair must be forgotten before its slot is reused.
std::uint64_t pairKey(BodyId a, BodyId b) {
    return (std::uint64_t(a.index) << 32) | b.index;
}

bool isTrigger(const btCollisionObject* object) {
    return !object->hasContactResponse();
}

// A real shape test that also answers for a compound body asleep next to a static
// trigger: with no distance threshold Bullet hands a compound's children to its
// contact algorithms, which skip a pair of two resting objects and report nothing.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
    OverlapTest() { m_closestDistanceThreshold = btScalar(1e-4); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // The threshold also lets through points a small gap apart; only touching or penetrating
        // ones count.
        if (point.getDistance() <= 0) overlapping = true;
        return 0;
    }
    bool overlapping = false;
};

}  // namespace

void ContactTracker::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // The pair stays in the broadphase cache, where gatherTriggers() finds it, but gets no contact
    // points here.
    if (isTrigger(a) || isTrigger(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Reads only the pair's own copies, so an exit can be built without the body records.
ContactEvent ContactTracker::event(ContactKind kind, const Pair& pair) {
    ContactEvent e;
    e.kind = kind;
    e.a = pair.a;
    e.b = pair.b;
    e.userDataA = pair.userDataA;
    e.userDataB = pair.userDataB;
    if (kind == ContactKind::CollisionEnter) {
        e.point = pair.point;
        e.normal = pair.normal;
        e.impulse = pair.impulse;
    }
    return e;
}

ContactTracker::Pair& ContactTracker::stamp(const BodyRecord& a, const BodyRecord& b) {
    Pair& pair = pairs_[pairKey(a.id, b.id)];
    if (pair.stamp == 0) {
        pair.a = a.id;
        pair.b = b.id;
        pair.trigger = a.trigger;
    }
    // The first call in a step clears the pair's sums; later ones, for further manifolds of the
    // same two bodies, add to them.
    if (pair.stamp != stamp_) {
        pair.userDataA = a.userData;
        pair.userDataB = b.userData;
        pair.stamp = stamp_;
        pair.penetrating = false;
        pair.deepest = 1e30f;
        pair.impulse = 0.0f;
    }
    return pair;
}

void ContactTracker::gatherSolid(btCollisionWorld& world) {
    btDispatcher& dispatcher = *world.getDispatcher();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        // Manifolds of sleeping pairs keep their last points: still touching.
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const BodyRecord* first = BodyRecord::of(manifold->getBody0());
        const BodyRecord* second = BodyRecord::of(manifold->getBody1());
        if (!first || !second || first->trigger || second->trigger) continue;
        // Bullet's normal points from body1 to body0; ours from b to a.
        const bool swapped = second->id.index < first->id.index;
        // Bodies 7 and 3 become a = 3, b = 7 however Bullet lists them, so the pair keeps one key
        // from step to step.
        if (swapped) std::swap(first, second);

        Pair& pair = stamp(*first, *second);
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            const float distance = point.getDistance();
            // Bullet also keeps points with a small gap: they keep a touching pair alive, but only
            // a distance of zero or less starts one.
            pair.penetrating = pair.penetrating || distance <= 0.0f;
            pair.impulse += point.getAppliedImpulse();
            if (distance < pair.deepest) {
                pair.deepest = distance;
                pair.point = toGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) *
                                   btScalar(0.5));
                const glm::vec3 normal = toGlm(point.m_normalWorldOnB);
                pair.normal = swapped ? -normal : normal;
            }
        }
    }
}

void ContactTracker::gatherTriggers(btCollisionWorld& world) {
    btOverlappingPairCache& cache = *world.getPairCache();
    const int count = cache.getNumOverlappingPairs();
    btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
    for (int i = 0; i < count; ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        // Equal means two solids, already gathered, or two triggers, which do not report each
        // other.
        if (isTrigger(a) == isTrigger(b)) continue;
        if (isTrigger(b)) std::swap(a, b);
        const BodyRecord* trigger = BodyRecord::of(a);
        const BodyRecord* other = BodyRecord::of(b);
        if (!trigger || !other) continue;
        OverlapTest test;
        world.contactPairTest(a, b, test);
        if (test.overlapping) stamp(*trigger, *other).penetrating = true;
    }
}

void ContactTracker::collect(btCollisionWorld& world, std::vector<ContactEvent>& out) {
    ++stamp_;
    // Solid manifolds first: the trigger tests add and drop temporary manifolds.
    gatherSolid(world);
    gatherTriggers(world);

    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& pair = it->second;
        if (pair.stamp != stamp_) {
            // A solid pair has no contact point left within Bullet's breaking distance
            // (or no broadphase pair); a trigger pair no longer overlaps.
            if (pair.touching && pair.trigger) out.push_back(event(ContactKind::TriggerExit, pair));
            it = pairs_.erase(it);
            continue;
        }
        // Enter fires once per touch. A body inside a trigger for two steps gives enter and stay,
        // then stay, then exit in the step that no longer finds it.
        if (!pair.touching && pair.penetrating) {
            pair.touching = true;
            out.push_back(event(
                pair.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter, pair));
        }
        if (pair.touching && pair.trigger) out.push_back(event(ContactKind::TriggerStay, pair));
        ++it;
    }
}

// Reports trigger exits at once, since the next collect() will no longer know these pairs. Solid
// pairs are dropped silently, and a body found overlapping again later enters anew.
void ContactTracker::forget(const BodyRecord& body, std::vector<ContactEvent>& out) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& pair = it->second;
        if (pair.a.index != body.id.index && pair.b.index != body.id.index) {
            ++it;
            continue;
        }
        if (pair.touching && pair.trigger) out.push_back(event(ContactKind::TriggerExit, pair));
        it = pairs_.erase(it);
    }
}

}  // namespace platform::physics
