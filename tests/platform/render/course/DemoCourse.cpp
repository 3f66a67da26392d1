/*
 * Draws the course from hand-made draw items. The constructor builds the plan, batches its static
 * pieces into chunks and uploads the moving meshes once; frame() then lists the static items
 * followed by the moving ones, posed by CoursePoses for the given time. The item list is a member
 * refilled on each call, so the result depends on the arguments and not on earlier frames.
 */
#include "DemoCourse.h"

#include "platform/render/StaticBatch.h"

#include <glm/gtc/matrix_transform.hpp>

namespace demo {

using namespace platform::render;

DemoCourse::DemoCourse() : plan_(CoursePlan::build()) {
    StaticBatch batch({.cellSize = 48.0f});
    for (const StaticPiece& piece : plan_.statics) {
        // The proxy pointer is null for pieces that have none; the plan keeps the meshes alive
        // while the batch reads them.
        batch.add(*piece.mesh, piece.model,
                  {.minQuality = piece.minQuality,
                   .castsShadow = piece.castsShadow,
                   .shadowProxy = piece.shadowProxy.get()});
    }
    stats_.staticObjects = plan_.staticObjects;
    stats_.staticVertices = batch.vertexCount();
    scenery_ = StaticScenery(batch);
    stats_.staticChunks = scenery_.chunkCount();

    cone_ = keep(plan_.cone);
    boomArm_ = keep(plan_.boomArm);
    turntable_ = keep(plan_.turntable);
    target_ = keep(plan_.target);
    playerBody_ = keep(plan_.playerBody);
    playerShadow_ = keep(plan_.playerShadow);
    playerWheel_ = keep(plan_.playerWheel);
}

// meshes_ owns the upload. The returned pointer stays valid as the vector grows, because only the
// unique_ptr moves, not the Mesh.
const Mesh* DemoCourse::keep(const MeshPtr& data) {
    meshes_.push_back(std::make_unique<Mesh>(*data));
    return meshes_.back().get();
}

FrameDesc DemoCourse::frame(glm::ivec2 viewport, float t, float farClip) {
    items_.clear();
    scenery_.appendTo(items_);
    // Taken before the moving items are added, so the difference at the end counts those alone: 22
    // cones, 3 arms, turntable, target, body and 4 wheels make 32.
    const std::size_t staticItems = items_.size();

    for (std::size_t i = 0; i < plan_.cones.size(); ++i)
        items_.push_back({.mesh = cone_, .model = CoursePoses::cone(plan_.cones[i], i)});
    for (std::size_t i = 0; i < plan_.hurdles.size(); ++i)
        items_.push_back(
            {.mesh = boomArm_, .model = CoursePoses::hurdleArm(plan_.hurdles[i], i, t)});
    items_.push_back({.mesh = turntable_, .model = CoursePoses::turntable(t)});
    items_.push_back({.mesh = target_,
                      .model = CoursePoses::target(),
                      .tint = {1.0f, 1.0f, 1.0f, CoursePoses::targetAlpha(t)},
                      .castsShadow = false});
    const glm::mat4 car = CoursePoses::car(t);
    items_.push_back({.mesh = playerBody_, .model = car, .shadowMesh = playerShadow_});
    for (const glm::vec3& hub : plan_.playerWheels) {
        // Read from the right: spin about the axle, shift to the hub, then follow the car.
        // Spinning before the shift keeps the wheel turning in place.
        const glm::mat4 wheel = glm::rotate(car * glm::translate(glm::mat4(1.0f), hub),
                                            CoursePoses::wheelSpin(t), {1.0f, 0.0f, 0.0f});
        items_.push_back({.mesh = playerWheel_, .model = wheel, .castsShadow = false});
    }
    stats_.dynamicItems = items_.size() - staticItems;

    FrameDesc f;
    f.viewport = viewport;
    f.camera.view = glm::lookAt(CoursePoses::eye(t), CoursePoses::look(t), {0, 1, 0});
    f.camera.fovY = glm::radians(CoursePlan::kFovY);
    f.camera.nearClip = CoursePlan::kNearClip;
    f.camera.farClip = farClip;
    f.light.direction = CoursePlan::lightDirection();
    f.items = items_;
    return f;
}

}  // namespace demo
