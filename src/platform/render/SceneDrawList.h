// What a scene puts on screen, worked out without GL: its drawn renderers split into
// static batches and items drawn one by one. RenderSystem uploads the result; tests
// read the bookkeeping directly.
//
// A renderer is drawn while it is active and enabled and has a non-empty mesh.
// Static renderers (MeshRendererDef::isStatic, kind Mesh, opaque material) are
// merged into one StaticBatch per square cell of the ground plane, chosen by the
// centre of their world bounds; their material colour is baked in. A cell is
// rebuilt on the update that finds one of its renderers moved (its transform's
// changeStamp rose: the level root scaled in a start step), new, gone or moved to
// another cell. A static renderer leaves the batches for good and is drawn on its
// own when its material changes after it was batched (a barrier flashing between
// two looks) or when it moved on `movingUpdates` updates in a row (something
// animates it), so neither rebuilds a batch every frame.
#pragma once

#include "platform/render/StaticBatch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class Component;
class Scene;
}  // namespace platform

namespace platform::render {

class MeshRenderer;

struct SceneDrawListDef {
    // Metres. Bigger cells mean fewer draw calls (each costs ~80 µs under llvmpipe),
    // smaller ones let frustum culling drop more. 0: one cell for everything.
    float cellSize = 48.0f;
    int movingUpdates = 3;
};

class SceneDrawList {
public:
    using CellKey = std::pair<int, int>;  // cell x, cell z

    struct Cell {
        StaticBatch batch;
        // In scene order. Only read them during the frame of the last update.
        std::vector<const MeshRenderer*> members;
        // Rises with every rebuild, never repeats over the list's life (GPU copies
        // compare it).
        std::uint64_t version = 0;
    };

    explicit SceneDrawList(SceneDrawListDef def = {});

    // Brings the lists up to date with the scene. sceneId tells scenes apart
    // (Engine::sceneLoads()); a new one starts from nothing.
    void update(const Scene& scene, std::uint64_t sceneId);

    // Drawn one by one, in scene order. The pointers hold until the frame ends.
    const std::vector<const MeshRenderer*>& dynamic() const { return dynamic_; }
    const std::map<CellKey, Cell>& cells() const { return cells_; }
    // Whether the last update put this renderer into a batch.
    bool batched(const MeshRenderer& renderer) const;
    std::size_t batchedCount() const { return statics_.size(); }
    // Cell rebuilds since construction.
    std::uint64_t rebuilds() const { return rebuilds_; }

    void clear();

private:
    struct Member {
        std::weak_ptr<Component> self;  // tells a dead renderer from a new one at its address
        std::uint64_t stamp = 0;
        std::uint64_t materialVersion = 0;
        CellKey cell{};
        int movingRun = 0;
        bool demoted = false;
        std::uint64_t seen = 0;
    };

    CellKey cellOf(const MeshRenderer& renderer) const;
    void demote(Member& member, const MeshRenderer& renderer, bool moving);
    void rebuild();

    SceneDrawListDef def_;
    std::uint64_t sceneId_ = 0;
    bool hasScene_ = false;
    std::uint64_t updates_ = 0;
    std::uint64_t versions_ = 0;
    std::uint64_t rebuilds_ = 0;
    std::unordered_map<const MeshRenderer*, Member> members_;
    std::vector<std::pair<const MeshRenderer*, CellKey>> statics_;
    std::vector<const MeshRenderer*> dynamic_;
    std::map<CellKey, Cell> cells_;
    std::set<CellKey> dirty_;
};

}  // namespace platform::render
