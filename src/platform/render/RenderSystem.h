// Draws the engine's current scene: its active, enabled MeshRenderers seen through
// the scene's main camera (Camera::mainOf), lit by its first active SceneLighting
// (the renderer's defaults without one). A scene without a camera (the menus) draws
// nothing and leaves the framebuffer as it was.
//
// Not an engine System: the window system calls draw() once per frame, after the UI
// layout and before it paints the UI, with the GL context current. The app wires it
// as
//   renderSystem_ = std::make_unique<render::RenderSystem>();
//   windowSystem_->setWorldDrawer(
//       [rs = renderSystem_.get()](Engine& e, glm::ivec2 size) { rs->draw(e, size); });
// declaring renderSystem_ after the Window and before the window system: it owns GL
// objects from its first draw on, so it must go before the Window's context does.
// Headless runs need none: the components answer bounds queries on their own.
//
// Per draw: the scene's renderers are sorted into static batches and single items
// (SceneDrawList, which says when batches are rebuilt); a batch cell is uploaded when
// first drawn and again after each rebuild; a GPU Mesh is made the first time a
// MeshData is drawn and shared by every renderer of it until that MeshData is gone.
//
// Quality: the renderer draws at the engine's QualitySettings, read every frame, so
// the game's graphics setting may write QualitySettings directly; setQuality() writes
// it too and applies it at once.
#pragma once

#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawList.h"
#include "platform/render/StaticScenery.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::render {

class Mesh;
struct MeshData;

struct RenderSystemDef {
    RendererDef renderer{};  // its quality is the first draw's until QualitySettings is read
    SceneDrawListDef batching{};
};

class RenderSystem {
public:
    explicit RenderSystem(RenderSystemDef def = {});
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Draws one frame of engine.scene() into the current framebuffer. Makes the
    // Renderer on the first call; if that fails (no usable GL) it logs an error once
    // and draws nothing from then on.
    void draw(Engine& engine, glm::ivec2 drawableSize);

    // Makes the renderer and its shaders now, rather than in the first frame that draws
    // a world (a level's first frame), and draws a small stand-in scene at the engine's
    // quality into the back buffer, cleared again after: a driver builds a pipeline the
    // first time it draws with it, and a software rasteriser's compiles (about 0.2 s in
    // all without its shader cache) would otherwise stall the level's first frame. A
    // menu frame draws the stand-in again when the quality or the window's size has
    // changed since. False when there is no usable GL. Needs the context current.
    bool prepare(Engine& engine, glm::ivec2 drawableSize);

    // Stores the level in the engine's QualitySettings and draws at it from now on.
    void setQuality(Engine& engine, int level);
    // The level drawn last (the renderer's default before the first draw).
    int quality() const { return renderer_ ? renderer_->quality() : def_.renderer.quality; }

    const SceneDrawList& drawList() const { return list_; }
    // The last drawn frame's figures (zero after a frame without a camera).
    const FrameStats& lastFrameStats() const { return stats_; }
    std::size_t gpuMeshCount() const { return meshes_.size(); }
    // Static draw items of the last frame (merged chunks), and single items.
    std::size_t staticItemCount() const { return staticItems_; }
    std::size_t dynamicItemCount() const { return items_.size() - staticItems_; }

private:
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        std::unique_ptr<Mesh> mesh;
    };
    struct GpuCell {
        std::uint64_t version = 0;
        StaticScenery scenery;
    };

    bool ensureRenderer();
    void warmUp(glm::ivec2 drawableSize);
    const Mesh* gpuMesh(const std::shared_ptr<const MeshData>& data);
    void syncCells();
    void pruneMeshes();

    RenderSystemDef def_;
    std::unique_ptr<Renderer> renderer_;
    bool failed_ = false;
    SceneDrawList list_;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::map<SceneDrawList::CellKey, GpuCell> gpuCells_;
    std::vector<DrawItem> items_;
    std::size_t staticItems_ = 0;
    std::uint64_t sceneId_ = ~std::uint64_t{0};
    std::uint64_t frames_ = 0;
    FrameStats stats_;
    // What the stand-in scene was last drawn at: (quality, size); none before prepare().
    std::optional<std::pair<int, glm::ivec2>> warmed_;
    std::unique_ptr<Mesh> warmUpMesh_;
};

}  // namespace platform::render
