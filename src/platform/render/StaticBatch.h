// Merges a level's static scenery into a few big meshes, because every draw call is
// expensive under a software rasteriser. Parts are grouped by what the renderer treats
// differently (minimum quality, shadow casting, ground) and, when cellSize > 0, by a square grid
// cell of the ground plane so that frustum culling still throws away the far side.
#pragma once

#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace platform::render {

struct StaticBatchDef {
    float cellSize = 0.0f;  // metres; 0 keeps everything in one cell
};

struct StaticPartDef {
    std::optional<glm::vec4> tint = std::nullopt;  // multiplies the part's vertex colours
    int minQuality = 0;
    bool castsShadow = true;
    // Cast shadows with this coarse stand-in instead of the part itself (read during
    // add() only). An empty proxy keeps the part in its chunk but casts nothing.
    const MeshData* shadowProxy = nullptr;
    bool ground = false;  // DrawItem::ground
};

// One merged mesh, already in world coordinates (draw it with an identity model matrix).
struct StaticChunk {
    MeshData mesh;
    int minQuality = 0;
    bool castsShadow = true;
    // What the chunk casts shadows with, when some part had a proxy; empty: the mesh.
    MeshData shadowMesh;
    bool ground = false;
};

class StaticBatch {
public:
    explicit StaticBatch(StaticBatchDef def = {}) : def_(def) {}

    void add(const MeshData& mesh, const glm::mat4& model, const StaticPartDef& part = {});

    std::size_t partCount() const { return parts_; }
    std::size_t vertexCount() const;
    Aabb bounds() const;

    // The merged chunks, in a stable order; the batch stays usable.
    std::vector<StaticChunk> chunks() const;

private:
    // minQuality, castsShadow, ground, cell x, cell z
    using Key = std::tuple<int, bool, bool, int, int>;

    struct Group {
        MeshData mesh;
        MeshData shadow;  // every part, proxies where given
        bool proxied = false;
    };

    StaticBatchDef def_;
    std::map<Key, Group> groups_;
    std::size_t parts_ = 0;
};

}  // namespace platform::render
