/*
 * Keeps each node's local position, rotation and scale, and works out world values from the parent
 * chain when they are asked for. Setters store local values, with rotations normalized, and end in
 * markChanged(), which marks the caches stale and gives the whole subtree one new stamp. Readers
 * such as localToWorld() then rebuild what is stale, parents first, and keep the result. World
 * setters convert through the parent's inverse matrix and rotation before storing. Const readers
 * write the mutable caches, so they count as writes when threads share a hierarchy.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TransformWatch.h"

#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {
namespace {
// Shared by all transforms, so a later change gets a higher stamp wherever it happens. The first
// change gets 1, which leaves 0 for a transform that has never changed.
std::atomic<std::uint64_t> stampCounter{0};
}

Transform::~Transform() {
    // The watch holds raw pointers to this transform, so they must leave its lists before the
    // memory goes.
    if (watch_) watch_->forget(*this);
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markChanged();
}

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markChanged();
}

void Transform::setLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markChanged();
}

void Transform::setLocalPose(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    localScale_ = s;
    markChanged();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markChanged();
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(glm::quat(glm::radians(degrees)));
}

glm::mat4 Transform::localMatrix() const {
    // Translation * rotation * scale written out: the rotation's columns scaled, the
    // position as the last column (what the three matrix products come to).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    // The constructor takes columns. With no rotation, scale (2, 1, 1) and position (5, 0, 0), the
    // local point (1, 0, 0) comes out at (7, 0, 0).
    return {glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
            glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f)};
}

// Recurses up to the nearest ancestor with a valid cache. This relies on markChanged() reaching
// every descendant: a child left unmarked would return a matrix built from the old parent pose.
const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        localToWorld_ = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
        dirty_ = false;
    }
    return localToWorld_;
}

// The inverse has its own flag, so callers that need only the forward matrix never pay for
// inverting it.
const glm::mat4& Transform::worldToLocal() const {
    const glm::mat4& world = localToWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

glm::vec3 Transform::position() const {
    // A root's position is its own: no matrix to build for it.
    if (!parent_) return localPosition_;
    return glm::vec3(localToWorld()[3]);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Composed from quaternions, not read from the matrix, whose columns also carry scale.
    // Normalizing at each level stops rounding error from building up down the chain.
    if (rotationDirty_) {
        rotation_ = glm::normalize(parent_->rotation() * localRotation_);
        rotationDirty_ = false;
    }
    return rotation_;
}

// A plain product per axis along the chain, which leaves out the shear that a rotated child gets
// under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f)) : world);
}

void Transform::setRotation(const glm::quat& world) {
    // Solves parent * local = world for local. The inverse must stand on the left because
    // quaternion products do not commute.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Both values go in under one stamp, so the subtree is walked once instead of twice.
void Transform::setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation) {
    if (parent_) {
        localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
    } else {
        localPosition_ = world;
        localRotation_ = glm::normalize(rotation);
    }
    markChanged();
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

float Transform::heading() const {
    const glm::vec3 f = forward();
    // The result lies between -180 and 180: forward (1, 0, 0) gives atan2(1, 0), or 90 degrees,
    // and (-1, 0, 0) gives -90.
    return glm::degrees(std::atan2(f.x, f.z));
}

void Transform::rotateSelf(const glm::vec3& localAxis, float degrees) {
    // Multiplying on the right applies the turn in the object's own space; on the left it would
    // turn about the parent's axes.
    setLocalRotation(localRotation_ *
                     glm::angleAxis(glm::radians(degrees), glm::normalize(localAxis)));
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target within about a millionth of a unit gives no direction to normalize, so the rotation
    // stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // quatLookAtLH keeps +Z as the forward axis, as everywhere in the engine.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

// Strict: a transform is not its own descendant, which is why setParent() tests for itself
// separately.
bool Transform::isDescendantOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    if (parent == this || (parent && parent->isDescendantOf(*this))) {
        log::error("Transform: cannot parent '{}' under its own subtree", owner_->name());
        return;
    }
    // Read before the links change, since all three go through parent_ and would otherwise
    // describe the pose under the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);

    if (keepWorldPose) {
        if (parent_) {
            localPosition_ = glm::vec3(parent_->worldToLocal() * glm::vec4(worldPos, 1.0f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            // World scale 2 under a parent of scale 4 becomes local scale 0.5.
            localScale_ = worldScale / parent_->lossyScale();
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values were kept, because the new parent changes the world pose.
    // It comes before the owner is told, so the owner reads fresh values.
    markChanged();
    owner_->onParentChanged();
}

void Transform::detachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::markChanged() {
    markChanged(++stampCounter);
}

void Transform::markChanged(std::uint64_t stamp) {
    // No early exit on already-dirty children: the stamp must rise on every change. One
    // new stamp for the whole subtree is enough for that, and is one atomic step.
    dirty_ = true;
    inverseDirty_ = true;
    rotationDirty_ = true;
    changeStamp_ = stamp;
    // noted_ keeps the transform in the watch's list once, however often it changes before
    // takeChanged() clears the flag.
    if (watch_ && !noted_) {
        noted_ = true;
        watch_->noteChanged(*this);
    }
    for (Transform* c : children_)
        c->markChanged(stamp);
}

}  // namespace platform
