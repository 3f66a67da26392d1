// World::overlapping asked again and again around a box that moves a little each time
// (a car's parking sensors, twenty times a second): the static bodies are gathered once
// for a box `slack` larger on every side and kept while the asked box stays inside it
// and the world's layout revision holds (no body appeared, went, was moved or resized
// from outside); the bodies that move by themselves are tested fresh at every call, by
// their bounds where they are now.
#pragma once

#include "platform/physics/BodyId.h"
#include "platform/physics/World.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::physics {

class OverlapCache {
public:
    explicit OverlapCache(float slack) : slack_(slack) {}

    // A body near the box, with its bounds where it is now (World::bounds).
    struct Candidate {
        BodyId body;
        Bounds bounds;
    };
    // Every solid, enabled body whose bounds overlap the box, each once, `ignore` and
    // what `wanted` turns down left out; unordered. Valid until the next call.
    const std::vector<Candidate>& overlapping(const World& world, const Bounds& box,
                                              BodyId ignore = {},
                                              const World::BodyFilter& wanted = {});

    // How many times the broadphase was asked (a new world, a changed layout, a box
    // that left the gathered one).
    std::size_t gathers() const { return gathers_; }

private:
    void gather(const World& world, const Bounds& box);

    float slack_;
    const World* world_ = nullptr;
    std::optional<std::uint64_t> layout_;
    Bounds gathered_;
    std::vector<Candidate> statics_;
    std::vector<Candidate> found_;
    std::size_t gathers_ = 0;
};

}  // namespace platform::physics
