// A simulated body for an object and the colliders below it (see Collider.h).
//
// The body is built by the PhysicsSystem at the first step after the rigidbody and its
// colliders became active, with its origin at the object's origin; until then the
// setters below are remembered and applied when it is. Deactivating the rigidbody
// takes the body out of the simulation (it is rebuilt, at rest, when reactivated).
//
// A dynamic body moves its transform; moving the transform from outside (code, or a
// moving parent) teleports the body there. A kinematic body follows its transform and
// pushes what it meets.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Pose.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::physics {

class Collider;

struct RigidbodyDef {
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;  // kg
    float friction = 0.5f;
    float restitution = 0.0f;
    // The transform shows the body between its last two steps, moving smoothly every
    // frame (at most one step behind the simulation). For what the camera follows.
    bool interpolate = false;
};

class Rigidbody : public Component, public WorldClient {
public:
    explicit Rigidbody(const RigidbodyDef& def = {});

    BodyType type() const { return type_; }
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    // Making a dynamic body kinematic stops it dead; making it dynamic again starts it
    // at rest. Static rigidbodies stay static.
    void setKinematic(bool kinematic);

    // World space, m/s and rad/s. Zero while there is no body; setting them works on
    // dynamic bodies.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    bool interpolates() const { return interpolate_; }
    void setInterpolate(bool interpolate) { interpolate_ = interpolate; }

    // Null while there is none (no solid collider, not built yet, or inactive).
    BodyId body() const { return body_; }
    float mass() const { return def_.mass; }
    // The colliders of the built compound, in activation order.
    const std::vector<Collider*>& colliders() const { return parts_; }

    // --- For a component that builds the body itself (the vehicle's chassis).
    // Reserved: the rigidbody builds no body of its own from now on.
    void reserve();
    bool reserved() const { return external_; }
    // From now on the rigidbody stands for `body`, whose origin sits at `offset` in the
    // object's frame: it is synced, written back and reported like its own. The body
    // stays the caller's, who unbinds before destroying it.
    void bind(BodyId body, const glm::vec3& offset);
    void unbind();

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

private:
    friend class PhysicsSystem;
    void releaseWorld() override;
    void leaveSystem();
    // The transform's pose now is where the body is: nothing to push.
    void rememberTransform();

    RigidbodyDef def_;
    BodyType type_;
    PhysicsSystem* system_ = nullptr;  // set while registered
    std::uint64_t key_ = 0;
    BodyId body_;
    bool external_ = false;
    glm::vec3 offset_{0.0f};
    std::vector<Collider*> parts_;
    std::vector<Collider*> gathered_;  // the system's scratch list while rebuilding
    bool partsChanged_ = false;        // a part left: the body needs rebuilding
    std::optional<glm::vec3> pendingVelocity_;
    std::optional<glm::vec3> pendingSpin_;

    bool interpolate_;
    std::uint64_t stamp_ = 0;  // the transform's stamp at the last push or write-back
    glm::vec3 scale_{1.0f};
    // The world pose last written to the transform, and the local values it gave: a
    // changed local pose means code placed the object, an unchanged one that a parent
    // carried it.
    glm::vec3 writtenPosition_{0.0f};
    glm::quat writtenRotation_ = glm::identity<glm::quat>();
    glm::vec3 writtenLocalPosition_{0.0f};
    glm::quat writtenLocalRotation_ = glm::identity<glm::quat>();
    // The object's pose before and after the last step (for interpolation).
    Pose from_;
    Pose to_;
};

}  // namespace platform::physics
