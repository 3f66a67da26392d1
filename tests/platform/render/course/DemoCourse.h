// The course drawn straight through the Renderer, without components: draw items built
// by hand each frame. Needs a current GL context.
#pragma once

#include "CoursePlan.h"

#include "platform/render/FrameDesc.h"
#include "platform/render/Mesh.h"
#include "platform/render/StaticScenery.h"

#include <memory>
#include <vector>

namespace demo {

struct CourseStats {
    std::size_t staticObjects = 0;
    std::size_t staticChunks = 0;
    std::size_t staticVertices = 0;
    std::size_t dynamicItems = 0;
};

class DemoCourse {
public:
    DemoCourse();

    // Draw items and camera for time t (seconds): hurdles swing, the turntable turns,
    // the target bay pulses and the player's car rolls towards it.
    platform::render::FrameDesc frame(glm::ivec2 viewport, float t, float farClip = 200.0f);

    const CourseStats& stats() const { return stats_; }
    const CoursePlan& plan() const { return plan_; }

private:
    const platform::render::Mesh* keep(const MeshPtr& data);

    CoursePlan plan_;
    platform::render::StaticScenery scenery_;
    std::vector<std::unique_ptr<platform::render::Mesh>> meshes_;
    const platform::render::Mesh* cone_ = nullptr;
    const platform::render::Mesh* boomArm_ = nullptr;
    const platform::render::Mesh* turntable_ = nullptr;
    const platform::render::Mesh* target_ = nullptr;
    const platform::render::Mesh* playerBody_ = nullptr;
    const platform::render::Mesh* playerShadow_ = nullptr;
    const platform::render::Mesh* playerWheel_ = nullptr;
    std::vector<platform::render::DrawItem> items_;
    CourseStats stats_;
};

}  // namespace demo
