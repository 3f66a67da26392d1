// Position, rotation and scale of a GameObject, relative to its parent.
//
// Rotations are quaternions; angles in the API are degrees. World values are
// derived from the hierarchy and cached; a change of any local value marks the
// transform and its whole subtree changed (see changeStamp()).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class GameObject;
class TransformWatch;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    // Several at once: one change of the subtree instead of one per value.
    void setLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    void setLocalPose(const glm::vec3& p, const glm::quat& q, const glm::vec3& s);
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    void setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

    const glm::mat4& localToWorld() const;
    const glm::mat4& worldToLocal() const;
    glm::mat4 localMatrix() const;

    glm::vec3 forward() const;  // +Z
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y
    // Heading: rotation about the world vertical axis, in degrees (0 = +Z, 90 = +X).
    float heading() const;

    // Rotates about one of the object's own axes (self space), like turning a prop.
    void rotateSelf(const glm::vec3& localAxis, float degrees);
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;

    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorldPose the object stays where it is in the world.
    // nullptr makes it a root. Refuses (and logs) a parent inside its own subtree.
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    bool isDescendantOf(const Transform& ancestor) const;
    Transform& root();

    // Rises whenever the world pose of this transform may have changed (its own
    // values or any ancestor's). Observers such as the physics sync compare stamps.
    std::uint64_t changeStamp() const { return changeStamp_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class TransformWatch;
    void markChanged();
    void markChanged(std::uint64_t stamp);
    void detachChild(Transform* child);

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};

    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;
    std::uint64_t changeStamp_ = 0;

    TransformWatch* watch_ = nullptr;
    std::uint32_t watchCount_ = 0;
    bool noted_ = false;  // in the watch's list of changes
};

}  // namespace platform
