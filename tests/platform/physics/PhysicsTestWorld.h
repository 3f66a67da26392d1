// Small helpers shared by the physics tests.
#pragma once

#include "platform/physics/World.h"

#include <algorithm>
#include <vector>

namespace platform::physics::test {

// One simulated second is fifty of these steps. Tests divide seconds by it and work out expected
// travel from it.
constexpr float kStep = 0.02f;

// A 100 m square slab whose top is y = 0.
inline BodyId addGround(World& world, std::uint64_t userData = 1) {
    return world.create(BodyDef{
        .type = BodyType::Static,
        .position = {0.0f, -0.5f, 0.0f},
        .shape = BoxShapeDef{.halfExtents = {50.0f, 0.5f, 50.0f}},
        .userData = userData,
    });
}

// Sizes are half extents, so 0.5 gives a box 1 m wide. Mass is 1 for all types, which keeps a
// dynamic box clear of the refusal of massless ones.
inline BodyId addBox(World& world, BodyType type, glm::vec3 position, glm::vec3 halfExtents,
                     std::uint64_t userData, bool trigger = false) {
    return world.create(BodyDef{
        .type = type,
        .mass = 1.0f,
        .position = position,
        .shape = BoxShapeDef{.halfExtents = halfExtents},
        .isTrigger = trigger,
        .userData = userData,
    });
}

// Keeps the events in their original order. The result is empty when none match.
inline std::vector<ContactEvent> ofKind(const std::vector<ContactEvent>& events, ContactKind kind) {
    std::vector<ContactEvent> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [&](const ContactEvent& e) { return e.kind == kind; });
    return out;
}

}  // namespace platform::physics::test
