// On a level's root: what a driver who knows the level knows. The reference route
// from the start spot to the parking position, and how each moving hurdle moves, so
// the autopilot can tell when a hurdle's path is clear. Positions are the level's
// own (units, under the root); the root's transform brings them into the world.
#pragma once

#include "game/content/LevelDef.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/OrientedBox.h"
#include "platform/render/Animator.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace game::content {

class LevelGuide : public platform::Component {
public:
    struct Hurdle {
        std::shared_ptr<platform::GameObject> object;          // the moving part
        std::shared_ptr<platform::render::Animator> animator;  // on the moving part
        platform::render::AnimationClip clip;
        glm::vec3 boxCenter{0.0f};  // its collider, in the object's own frame
        glm::vec3 boxSize{0.0f};
        // Its local pose when the animator is at rest (the clip's offsets apply to it).
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation = glm::identity<glm::quat>();
    };

    std::vector<RoutePoint> route;
    std::vector<Hurdle> hurdles;

    // Where the hurdle's collider will be `ahead` seconds from now, following its
    // animator (standing still while the animator is off).
    static platform::physics::OrientedBox predict(const Hurdle& hurdle, float ahead);
    // Where the route point lies in the world.
    glm::vec3 worldPoint(const RoutePoint& point) const;
};

// Whether two boxes overlap (separating axis test).
bool overlaps(const platform::physics::OrientedBox& a, const platform::physics::OrientedBox& b);

}  // namespace game::content
