#include "platform/physics/OverlapCache.h"

#include <cmath>

namespace platform::physics {
namespace {

bool overlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool inside(const Bounds& inner, const Bounds& outer) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.min.z <= inner.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

}  // namespace

void OverlapCache::gather(const World& world, const Bounds& box) {
    const glm::vec3 slack(slack_);
    gathered_ = {box.min - slack, box.max + slack};
    world_ = &world;
    layout_ = world.layoutRevision();
    ++gathers_;
    statics_.clear();
    // The broadphase's boxes are a little larger than the bodies': each static body's
    // own bounds are kept, to tell which of them a smaller box meets.
    for (BodyId body : world.overlapping(gathered_)) {
        if (world.type(body) != BodyType::Static) continue;
        if (const std::optional<Bounds> bounds = world.bounds(body))
            statics_.push_back({body, *bounds});
    }
}

const std::vector<OverlapCache::Candidate>& OverlapCache::overlapping(
    const World& world, const Bounds& box, BodyId ignore, const World::BodyFilter& wanted) {
    found_.clear();
    if (!std::isfinite(box.min.x + box.min.y + box.min.z + box.max.x + box.max.y + box.max.z))
        return found_;
    if (world_ != &world || layout_ != world.layoutRevision() || !inside(box, gathered_))
        gather(world, box);
    const auto asked = [&](BodyId body) { return body != ignore && (!wanted || wanted(body)); };
    for (const Candidate& kept : statics_)
        if (overlap(kept.bounds, box) && asked(kept.body)) found_.push_back(kept);
    // The filter before the bounds: it turns down the ignored car at no cost.
    for (BodyId body : world.movingBodies()) {
        if (!asked(body)) continue;
        const std::optional<Bounds> bounds = world.bounds(body);
        if (bounds && overlap(*bounds, box)) found_.push_back({body, *bounds});
    }
    return found_;
}

}  // namespace platform::physics
