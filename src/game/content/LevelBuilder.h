// Builds one level's objects from its checked definition: the level template.
//
// The root is named after the level and carries the LevelGuide. Its children, in
// order: the start spot (an empty object at the start position and heading, where
// the level scene puts the vehicle), the ground, the scenery (decoration: static
// renderers the renderer batches), the parking spot, then the file's other objects
// in file order. Tags: "Barrier" on everything solid, "Hurdle" on the moving part
// of a hurdle, "Finish_Point" on the parking spot's trigger, "Rotate" on turntables.
#pragma once

#include "game/content/LevelDef.h"
#include "game/content/PropMeshes.h"

#include "platform/core/Scene.h"
#include "platform/render/Animator.h"

#include <memory>

namespace game::content {

class LevelBuilder {
public:
    static std::shared_ptr<platform::GameObject> build(platform::Scene& scene,
                                                       platform::GameObject* parent,
                                                       const LevelDef& level, PropMeshes& meshes);
    // A hurdle's cycle: closed, moving open, open, moving closed (offsets from rest).
    static platform::render::AnimationClip hurdleClip(const LevelObject& hurdle);
    // The turntable's endless turn.
    static platform::render::AnimationClip spinClip(float degreesPerSecond);
};

}  // namespace game::content
