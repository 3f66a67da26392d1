/*
 * Predicts where a moving hurdle's collider box will be and tests two oriented boxes for overlap,
 * so a caller can ask whether a spot is clear at a later moment. predict() only reads the object
 * and its animator, so asking moves nothing.
 */
#include "game/content/LevelGuide.h"

#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace game::content {

using namespace platform;

platform::physics::OrientedBox LevelGuide::predict(const Hurdle& hurdle, float ahead) {
    platform::physics::OrientedBox box;
    // A missing or dead object gives the default box.
    if (!hurdle.object || !hurdle.object->alive()) return box;
    const Transform& t = hurdle.object->transform();
    const render::Animator* animator = hurdle.animator.get();
    glm::mat4 local = t.localMatrix();
    if (animator && animator->enabled()) {
        const render::TransformKey k = hurdle.clip.sample(animator->clipTime() + ahead);
        // The clip holds offsets in the rest pose's frame, so the rest rotation turns the position
        // offset too.
        const glm::quat rotation = hurdle.restRotation * glm::quat(glm::radians(k.rotation));
        local = glm::translate(glm::mat4(1.0f),
                               hurdle.restPosition + hurdle.restRotation * k.position) *
                glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), t.localScale());
    }
    const glm::mat4 parent = t.parent() ? t.parent()->localToWorld() : glm::mat4(1.0f);
    const glm::mat4 world = parent * local;
    box.center = glm::vec3(world * glm::vec4(hurdle.boxCenter, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(world[i]);
        // The column's length is the world scale on that axis: size 2 under scale 3 gives a half
        // extent of 3.
        const float length = glm::length(axis);
        box.axes[i] = length > 0.0f ? axis / length : glm::vec3(0.0f);
        box.half[i] = hurdle.boxSize[i] * 0.5f * length;
    }
    return box;
}

glm::vec3 LevelGuide::worldPoint(const RoutePoint& point) const {
    return transform().transformPoint({point.position.x, 0.0f, point.position.y});
}

bool overlaps(const platform::physics::OrientedBox& a, const platform::physics::OrientedBox& b) {
    const glm::vec3 d = b.center - a.center;
    auto separated = [&](const glm::vec3& axis) {
        const float len = glm::length(axis);
        // Parallel edges have a cross product near zero, which can separate nothing, so the axis
        // is skipped.
        if (len < 1e-6f) return false;
        const glm::vec3 n = axis / len;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[i], n));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[i], n));
        }
        // Strictly greater, so boxes that just touch count as overlapping.
        return std::fabs(glm::dot(d, n)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(a.axes[i]) || separated(b.axes[i])) return false;
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.axes[i], b.axes[j]))) return false;
    }
    return true;
}

}  // namespace game::content
