// The transforms that changed, for a system that mirrors transforms somewhere else (the
// physics world): it watches the transforms it mirrors and, each step, visits the ones
// that changed since it last looked instead of reading every watched stamp.
//
// A transform counts as changed when its changeStamp rose (its own values or an
// ancestor's changed). Watching is counted: two components on one object may both
// watch it, and it stays watched until both unwatched. A watched transform that is
// destroyed leaves the watch by itself; a watch that goes first lets all of its go.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

class Transform;

class TransformWatch {
public:
    TransformWatch() = default;
    ~TransformWatch();
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // A transform watched by another watch moves to this one.
    void watch(Transform& transform);
    void unwatch(Transform& transform);
    std::size_t watchedCount() const { return watched_.size(); }

    // The watched transforms changed since the last call, each once, in the order they
    // first changed; valid until the next call.
    const std::vector<Transform*>& takeChanged();

private:
    friend class Transform;
    void noteChanged(Transform& transform) { changed_.push_back(&transform); }
    void forget(Transform& transform);

    std::vector<Transform*> watched_;
    std::vector<Transform*> changed_;
    std::vector<Transform*> taken_;
};

}  // namespace platform
