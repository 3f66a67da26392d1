// Collision shapes as components.
//
// A collider on an object with a Rigidbody, or on a descendant without a Rigidbody of
// its own, is part of that rigidbody's body (a compound when there are several). A
// collider with no Rigidbody above it is a static body of its own. A trigger is always
// a body of its own: static, or kinematic following its transform when it sits under
// a Rigidbody; it only reports overlaps with dynamic bodies.
//
// Sizes are in the object's own units: the body follows the transform's world scale,
// so a level built at authoring size and then scaled down collides at the scaled size
// and place. A collider's place inside a compound is read when the compound is built
// (when colliders join or leave it); the compound as a whole follows its rigidbody's
// transform and scale.
//
// setEnabled(false) (or deactivating the object) takes the collider out of the
// simulation at once; a disabled trigger fires nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeDef.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace platform::physics {

class Rigidbody;

class Collider : public Component, public WorldClient {
public:
    bool isTrigger() const { return trigger_; }
    // The shape's centre in the object's frame.
    const glm::vec3& center() const { return center_; }
    // The shape at the object's own size (scale 1).
    virtual PrimitiveShapeDef shape() const = 0;

    // The rigidbody whose compound this collider is part of; null for a body of its
    // own. Known once the system has built the collider's body.
    Rigidbody* attachedRigidbody() const { return part_; }
    // The body of its own, or the compound's; null while out of the simulation.
    BodyId body() const;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

protected:
    Collider(const glm::vec3& center, bool trigger) : center_(center), trigger_(trigger) {}

private:
    friend class PhysicsSystem;
    void releaseWorld() override;
    void leaveSystem();

    glm::vec3 center_;
    bool trigger_;
    PhysicsSystem* system_ = nullptr;  // set while registered
    std::uint64_t key_ = 0;
    BodyId body_;  // a body of its own
    BodyType bodyType_ = BodyType::Static;
    Rigidbody* part_ = nullptr;
    std::uint64_t stamp_ = 0;
    glm::vec3 scale_{1.0f};
};

struct BoxColliderDef {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // full edge lengths
    bool isTrigger = false;
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const BoxColliderDef& def = {})
        : Collider(def.center, def.isTrigger), size_(def.size) {}
    const glm::vec3& size() const { return size_; }
    PrimitiveShapeDef shape() const override;

private:
    glm::vec3 size_;
};

struct CylinderColliderDef {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 1.0f;  // along the axis
    Axis axis = Axis::Y;
    bool isTrigger = false;
};

class CylinderCollider : public Collider {
public:
    explicit CylinderCollider(const CylinderColliderDef& def = {})
        : Collider(def.center, def.isTrigger),
          radius_(def.radius),
          height_(def.height),
          axis_(def.axis) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    Axis axis() const { return axis_; }
    PrimitiveShapeDef shape() const override;

private:
    float radius_;
    float height_;
    Axis axis_;
};

}  // namespace platform::physics
