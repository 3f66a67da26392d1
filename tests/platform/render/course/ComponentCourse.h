// The course as a scene of components, the way the game builds a level: static
// MeshRenderers under a level root, cones and the turntable as single renderers, the
// hurdle arms and the turntable turned by Animators, the target bay pulsing through
// its material, the player's car and a follow camera moved by a small driver. Drawn
// by RenderSystem, it should look like DemoCourse at the same time of the clock.
#pragma once

#include "CoursePlan.h"

#include <memory>

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace demo {

struct ComponentCourseDef {
    float farClip = 200.0f;
};

// Call inside the scene's layout. Returns the level root, parent of the static scenery.
std::shared_ptr<platform::GameObject> buildComponentCourse(platform::Scene& scene,
                                                           const CoursePlan& plan,
                                                           const ComponentCourseDef& def = {});

}  // namespace demo
