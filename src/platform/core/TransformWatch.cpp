/*
 * Keeps the list of watched transforms and hands over those that changed, with the watch pointer,
 * count and noted flag stored in each Transform.
 */
#include "platform/core/TransformWatch.h"

#include "platform/core/Transform.h"

#include <algorithm>

namespace platform {

TransformWatch::~TransformWatch() {
    for (Transform* t : watched_) {
        t->watch_ = nullptr;
        t->watchCount_ = 0;
        t->noted_ = false;
    }
}

void TransformWatch::watch(Transform& t) {
    if (t.watch_ != this) {
        if (t.watch_) t.watch_->forget(t);
        t.watch_ = this;
        t.watchCount_ = 0;
        t.noted_ = false;
        watched_.push_back(&t);
    }
    ++t.watchCount_;
}

void TransformWatch::unwatch(Transform& t) {
    if (t.watch_ != this) return;
    // Only the last unwatch() lets go: after two watch() calls the first one merely lowers the
    // count to 1.
    if (--t.watchCount_ > 0) return;
    forget(t);
}

void TransformWatch::forget(Transform& t) {
    std::erase(watched_, &t);
    if (t.noted_) std::erase(changed_, &t);
    t.watch_ = nullptr;
    t.watchCount_ = 0;
    t.noted_ = false;
}

const std::vector<Transform*>& TransformWatch::takeChanged() {
    taken_.clear();
    // Swapping reuses both buffers, and clearing the flags lets later changes be noted again.
    taken_.swap(changed_);
    for (Transform* t : taken_)
        t->noted_ = false;
    return taken_;
}

}  // namespace platform
