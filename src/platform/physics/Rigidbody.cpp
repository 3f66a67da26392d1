/*
 * Ties a rigidbody component to the body the PhysicsSystem keeps for it, holding the state that
 * must outlast that body: type, stored velocities and the last synced pose. Activation adds it to
 * the system; deactivation and destruction remove it. The velocity setters reach the world only
 * while registered with a body, and otherwise store the value. reserve, bind and unbind take a
 * registered component out before changing which body it stands for, then add it again.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"

namespace platform::physics {

Rigidbody::Rigidbody(const RigidbodyDef& def)
    : def_(def), type_(def.type), interpolate_(def.interpolate) {
}

// from_ and to_ collapse onto one pose, so interpolating between them shows no motion until a step
// sets them apart.
void Rigidbody::rememberTransform() {
    const Transform& t = transform();
    writtenPosition_ = t.position();
    writtenRotation_ = t.rotation();
    writtenLocalPosition_ = t.localPosition();
    writtenLocalRotation_ = t.localRotation();
    from_ = to_ = Pose{writtenPosition_, writtenRotation_};
}

void Rigidbody::setKinematic(bool kinematic) {
    if (type_ == BodyType::Static) return;
    type_ = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    // Velocities stored for a body not built yet are dropped too, so none survives the switch.
    pendingVelocity_.reset();
    pendingSpin_.reset();
    if (system_ && !body_.isNull()) {
        system_->world().setKinematic(body_, kinematic);
        // It stops where its transform shows it, and goes on from there either way.
        if (kinematic && interpolate_)
            system_->world().teleport(body_,
                                      transform().position() + transform().rotation() * offset_,
                                      transform().rotation());
        // The transform as it stands now counts as synced, so the switch itself doesn't read as a
        // move from outside.
        stamp_ = transform().changeStamp();
        rememberTransform();
    }
}

glm::vec3 Rigidbody::velocity() const {
    if (system_ && !body_.isNull()) {
        if (auto v = system_->world().linearVelocity(body_)) return *v;
    }
    // With no body the stored value reads back as it was set, or zero if none was.
    return pendingVelocity_.value_or(glm::vec3(0.0f));
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    if (type_ != BodyType::Dynamic) return;
    if (system_ && !body_.isNull()) {
        system_->world().setLinearVelocity(body_, velocity);
    } else {
        pendingVelocity_ = velocity;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (system_ && !body_.isNull()) {
        if (auto v = system_->world().angularVelocity(body_)) return *v;
    }
    return pendingSpin_.value_or(glm::vec3(0.0f));
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    if (type_ != BodyType::Dynamic) return;
    if (system_ && !body_.isNull()) {
        system_->world().setAngularVelocity(body_, velocity);
    } else {
        pendingSpin_ = velocity;
    }
}

void Rigidbody::reserve() {
    if (external_) return;
    // Out and back in, so the system drops whatever body it built for us.
    PhysicsSystem* system = system_;
    // The system was copied first because system_ is set only while registered and can't be relied
    // on after this call.
    if (system) system->remove(*this);
    external_ = true;
    parts_.clear();
    if (system) system->add(*this);
}

void Rigidbody::bind(BodyId body, const glm::vec3& offset) {
    reserve();
    PhysicsSystem* system = system_;
    // body_ and offset_ change only while the component is out of the system.
    if (system) system->remove(*this);
    body_ = body;
    offset_ = offset;
    rememberTransform();  // the caller built the body where the transform is
    if (system) {
        system->add(*this);
    } else if (PhysicsSystem* found = PhysicsSystem::find(*this)) {
        // Inactive: the body waits out of the simulation until we are activated.
        found->world().setEnabled(body, false);
    }
}

// Does nothing unless a body is bound. external_ stays set, so the component remains reserved.
void Rigidbody::unbind() {
    if (!external_ || body_.isNull()) return;
    PhysicsSystem* system = system_;
    if (system) system->remove(*this);
    body_ = {};
    if (system) system->add(*this);
}

void Rigidbody::onActivate() {
    if (PhysicsSystem* system = PhysicsSystem::find(*this)) system->add(*this);
}

void Rigidbody::onDeactivate() {
    leaveSystem();
}

void Rigidbody::onDestroy() {
    leaveSystem();
    body_ = {};
}

void Rigidbody::leaveSystem() {
    if (system_) system_->remove(*this);
}

// Clearing system_ turns a later leaveSystem() into a no-op, so nothing reaches for the world that
// is going away.
void Rigidbody::releaseWorld() {
    body_ = {};
    parts_.clear();
    system_ = nullptr;
}

}  // namespace platform::physics
