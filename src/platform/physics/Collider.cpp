/*
 * Registers colliders with their PhysicsSystem on activation, takes them out on deactivation or
 * destruction, and turns full sizes into the half sizes that shape definitions use.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/Rigidbody.h"

namespace platform::physics {

BodyId Collider::body() const {
    if (part_) return part_->body();
    return body_;
}

void Collider::onActivate() {
    if (PhysicsSystem* system = PhysicsSystem::find(*this)) system->add(*this);
}

void Collider::onDeactivate() {
    leaveSystem();
}

void Collider::onDestroy() {
    leaveSystem();
}

void Collider::leaveSystem() {
    if (system_) system_->remove(*this);
}

// Clears the links without calling the system, so a later leaveSystem() does nothing.
void Collider::releaseWorld() {
    body_ = {};
    part_ = nullptr;
    system_ = nullptr;
}

PrimitiveShapeDef BoxCollider::shape() const {
    return BoxShapeDef{.halfExtents = size_ * 0.5f};
}

PrimitiveShapeDef CylinderCollider::shape() const {
    return CylinderShapeDef{.radius = radius_, .halfHeight = height_ * 0.5f, .axis = axis_};
}

}  // namespace platform::physics
