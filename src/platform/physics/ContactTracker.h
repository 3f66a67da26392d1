// Turns what touched during a step into enter/stay/exit events, read after the step.
// Solid pairs come from Bullet's contact manifolds. Trigger pairs get a fresh shape
// test each step instead: a persistent manifold can keep a deep point long after the
// body has left, while the bounds still overlap. Internal to the physics module.
#pragma once

#include "platform/physics/BodyId.h"
#include "platform/physics/ContactEvent.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class btCollisionDispatcher;
class btCollisionWorld;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace platform::physics {

struct BodyRecord;

class ContactTracker {
public:
    // Bullet's narrowphase, minus trigger pairs (they have nothing to solve).
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    // Appends this step's events (unsorted) to `out`.
    void collect(btCollisionWorld& world, std::vector<ContactEvent>& out);
    // The body leaves the simulation: its pairs are dropped, and every trigger pair it
    // was overlapping gets an exit in `out`.
    void forget(const BodyRecord& body, std::vector<ContactEvent>& out);
    std::size_t pairCount() const { return pairs_.size(); }

private:
    struct Pair {
        BodyId a;  // the trigger of a trigger pair
        BodyId b;
        std::uint64_t userDataA = 0;
        std::uint64_t userDataB = 0;
        bool trigger = false;
        bool touching = false;
        // Gathered over this step's manifolds of the pair (a compound has several).
        std::uint64_t stamp = 0;
        bool penetrating = false;
        float deepest = 0.0f;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
        float impulse = 0.0f;
    };

    static ContactEvent event(ContactKind kind, const Pair& pair);
    Pair& stamp(const BodyRecord& a, const BodyRecord& b);
    void gatherSolid(btCollisionWorld& world);
    void gatherTriggers(btCollisionWorld& world);

    std::unordered_map<std::uint64_t, Pair> pairs_;
    std::uint64_t stamp_ = 0;
};

}  // namespace platform::physics
