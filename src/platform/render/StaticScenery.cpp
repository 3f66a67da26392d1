/*
 * Builds one Mesh per chunk up front, plus a second where the chunk has its own shadow mesh, and
 * lists them as draw items on request. The items point at meshes owned here, so this object must
 * outlive their use.
 */
#include "platform/render/StaticScenery.h"

namespace platform::render {

StaticScenery::StaticScenery(const StaticBatch& batch) {
    for (const StaticChunk& chunk : batch.chunks()) {
        chunks_.push_back(
            {std::make_unique<Mesh>(chunk.mesh),
             chunk.shadowMesh.vertices.empty() ? nullptr : std::make_unique<Mesh>(chunk.shadowMesh),
             chunk.minQuality, chunk.castsShadow, chunk.ground});
    }
}

void StaticScenery::appendTo(std::vector<DrawItem>& items) const {
    for (const Chunk& c : chunks_) {
        // White tint, since StaticBatch has already multiplied each part's tint into its vertex
        // colours.
        items.push_back({.mesh = c.mesh.get(),
                         .model = glm::mat4(1.0f),
                         .tint = glm::vec4(1.0f),
                         .minQuality = c.minQuality,
                         .castsShadow = c.castsShadow,
                         .shadowMesh = c.shadowMesh.get(),
                         .ground = c.ground});
    }
}

}  // namespace platform::render
