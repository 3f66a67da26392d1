// The GPU side of a StaticBatch: one Mesh per chunk, handed to the renderer as draw
// items with an identity model matrix. Needs a current GL context.
#pragma once

#include "platform/render/FrameDesc.h"
#include "platform/render/Mesh.h"
#include "platform/render/StaticBatch.h"

#include <memory>
#include <vector>

namespace platform::render {

class StaticScenery {
public:
    StaticScenery() = default;
    explicit StaticScenery(const StaticBatch& batch);

    void appendTo(std::vector<DrawItem>& items) const;
    std::size_t chunkCount() const { return chunks_.size(); }

private:
    struct Chunk {
        std::unique_ptr<Mesh> mesh;
        std::unique_ptr<Mesh> shadowMesh;  // null: the mesh casts its own shadow
        int minQuality;
        bool castsShadow;
        bool ground;
    };
    std::vector<Chunk> chunks_;
};

}  // namespace platform::render
