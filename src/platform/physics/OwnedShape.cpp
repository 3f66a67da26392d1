/*
 * Checks a shape description and turns it into Bullet shapes. OwnedShape::build makes either a
 * single primitive or a compound, and every primitive, child or not, goes through buildPrimitive,
 * which checks sizes and scale before Bullet sees them. A refusal travels up as a null pointer
 * with the reason in `error`, and whatever was built so far is freed by its owners on the way out.
 * The finished root takes later scale changes through setScale.
 */
#include "platform/physics/OwnedShape.h"

#include "platform/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>

#include <cmath>
#include <type_traits>

namespace platform::physics {
namespace {

// Infinity would pass the comparison alone, hence the isfinite test; NaN, zero and negative values
// fail too.
bool positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}
bool positive(const glm::vec3& v) {
    return positive(v.x) && positive(v.y) && positive(v.z);
}

std::unique_ptr<btCollisionShape> buildPrimitive(const BoxShapeDef& box, std::string& error) {
    if (!positive(box.halfExtents)) {
        error = "box half extents must be positive";
        return nullptr;
    }
    if (!OwnedShape::validScale(box.scale)) {
        error = "box scale must be positive";
        return nullptr;
    }
    auto shape = std::make_unique<btBoxShape>(toBullet(box.halfExtents));
    shape->setLocalScaling(toBullet(box.scale));
    return shape;
}

std::unique_ptr<btCollisionShape> buildPrimitive(const CylinderShapeDef& cylinder,
                                                 std::string& error) {
    if (!positive(cylinder.radius) || !positive(cylinder.halfHeight)) {
        error = "cylinder radius and half height must be positive";
        return nullptr;
    }
    if (!OwnedShape::validScale(cylinder.scale)) {
        error = "cylinder scale must be positive";
        return nullptr;
    }
    const float r = cylinder.radius;
    const float h = cylinder.halfHeight;
    std::unique_ptr<btCollisionShape> shape;
    switch (cylinder.axis) {
        case Axis::X:
            // Bullet wants half extents per axis, so the half height goes where the cylinder
            // points: radius 1 and half height 3 along X give (3, 1, 1).
            shape = std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
            break;
        case Axis::Y:
            shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
            break;
        case Axis::Z:
            shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
            break;
    }
    // An enum value outside the three cases leaves the pointer null.
    if (!shape) {
        error = "cylinder axis is not X, Y or Z";
        return nullptr;
    }
    shape->setLocalScaling(toBullet(cylinder.scale));
    return shape;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Member-wise assignment replaces root_ before children_, so the old compound is gone before the
// shapes it points to.
OwnedShape::OwnedShape(OwnedShape&&) noexcept = default;
OwnedShape& OwnedShape::operator=(OwnedShape&&) noexcept = default;
OwnedShape::~OwnedShape() {
    // The compound refers to its children: it goes first.
    root_.reset();
    children_.clear();
}

bool OwnedShape::validScale(const glm::vec3& scale) {
    return positive(scale);
}

std::optional<OwnedShape> OwnedShape::build(const ShapeDef& def, std::string& error) {
    OwnedShape owned;
    if (const auto* compound = std::get_if<CompoundShapeDef>(&def)) {
        if (compound->children.empty()) {
            error = "compound shape has no children";
            return std::nullopt;
        }
        if (!validScale(compound->scale)) {
            error = "compound scale must be positive";
            return std::nullopt;
        }
        auto root = std::make_unique<btCompoundShape>(true, int(compound->children.size()));
        for (const CompoundChildDef& child : compound->children) {
            if (!finite(child.position)) {
                error = "compound child position must be finite";
                return std::nullopt;
            }
            auto shape =
                std::visit([&](const auto& p) { return buildPrimitive(p, error); }, child.shape);
            if (!shape) return std::nullopt;
            // A zero-length rotation has no direction and counts as unturned; a longer or shorter
            // one is brought to unit length, so w = 2 alone becomes w = 1.
            const glm::quat rotation = glm::length(child.rotation) > 0.0f
                                           ? glm::normalize(child.rotation)
                                           : glm::identity<glm::quat>();
            root->addChildShape(toBullet(child.position, rotation), shape.get());
            owned.children_.push_back(std::move(shape));
        }
        // Must follow the children: Bullet passes a compound's scale on to those it already holds.
        // A child scaled 2 at x = 1 under a compound scale of 3 ends up scaled 6 at x = 3.
        root->setLocalScaling(toBullet(compound->scale));
        owned.root_ = std::move(root);
    } else {
        owned.root_ = std::visit(
            [&](const auto& p) -> std::unique_ptr<btCollisionShape> {
                // The visitor has to compile for every alternative; the compound one was already
                // taken by the branch above.
                if constexpr (std::is_same_v<std::decay_t<decltype(p)>, CompoundShapeDef>) {
                    return nullptr;
                } else {
                    return buildPrimitive(p, error);
                }
            },
            def);
        if (!owned.root_) return std::nullopt;
    }
    return owned;
}

glm::vec3 OwnedShape::scale() const {
    return toGlm(root_->getLocalScaling());
}

// Replaces the scale rather than multiplying it. A compound rescales its children by new over old,
// so no component may ever be zero.
void OwnedShape::setScale(const glm::vec3& scale) {
    root_->setLocalScaling(toBullet(scale));
}

}  // namespace platform::physics
