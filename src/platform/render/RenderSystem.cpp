#include "platform/render/RenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLighting.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <array>

#include <exception>

namespace platform::render {

namespace {

// Cached meshes of MeshData that is gone are dropped this often (and on scene changes).
constexpr std::uint64_t kPruneFrames = 600;

const SceneLighting* lightingOf(const Scene& scene) {
    for (SceneLighting* l : scene.componentsOf<SceneLighting>(false))
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace

RenderSystem::RenderSystem(RenderSystemDef def) : def_(def), list_(def.batching) {
}

// Out of line: Mesh is incomplete in the header.
RenderSystem::~RenderSystem() = default;

bool RenderSystem::prepare(Engine& engine, glm::ivec2 drawableSize) {
    if (!ensureRenderer()) return false;
    def_.renderer.quality = QualitySettings::of(engine).level();
    warmUp(drawableSize);
    return true;
}

void RenderSystem::warmUp(glm::ivec2 drawableSize) {
    if (drawableSize.x <= 0 || drawableSize.y <= 0) return;
    if (!warmUpMesh_)
        warmUpMesh_ = std::make_unique<Mesh>(MeshBuilder().box({.size = glm::vec3(1.0f)}).build());
    // Every pass a level draws: an opaque item casting a shadow onto the ground under it,
    // a blended one, the sky round them (and, where the window is large, the stretch of
    // the smaller scene); then the same without the ground, which the high level shades
    // with its shadow map (the garage's showroom).
    // Far below any level, so that the first real frame's camera has jumped and draws
    // its own shadow map at once rather than showing the stand-in's.
    const glm::vec3 eye(0.0f, -5000.0f, -5.0f);
    const std::array<DrawItem, 3> items{
        DrawItem{.mesh = warmUpMesh_.get(),
                 .model = glm::translate(glm::mat4(1.0f), eye + glm::vec3(0.0f, 0.0f, 5.0f))},
        DrawItem{.mesh = warmUpMesh_.get(),
                 .model = glm::translate(glm::mat4(1.0f), eye + glm::vec3(1.5f, 0.0f, 5.0f)),
                 .tint = {1.0f, 1.0f, 1.0f, 0.5f}},
        DrawItem{.mesh = warmUpMesh_.get(),
                 .model = glm::scale(glm::translate(glm::mat4(1.0f), eye + glm::vec3(0, -0.6f, 5)),
                                     glm::vec3(6.0f, 0.1f, 6.0f)),
                 .castsShadow = false,
                 .ground = true}};
    FrameDesc frame;
    frame.viewport = drawableSize;
    frame.camera.view = glm::lookAt(eye, eye + glm::vec3(0.0f, 0.0f, 1.0f), {0, 1, 0});
    frame.items = items;
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    renderer_->setQuality(def_.renderer.quality);
    renderer_->render(frame);
    frame.items = std::span(items).first(2);
    renderer_->render(frame);
    // What the caller's frame had before: the stand-in is never seen.
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    warmed_ = std::pair(def_.renderer.quality, drawableSize);
}

void RenderSystem::setQuality(Engine& engine, int level) {
    QualitySettings& settings = QualitySettings::of(engine);
    settings.setLevel(level);
    def_.renderer.quality = settings.level();
    if (renderer_) renderer_->setQuality(settings.level());
}

bool RenderSystem::ensureRenderer() {
    if (renderer_) return true;
    if (failed_) return false;
    try {
        renderer_ = std::make_unique<Renderer>(def_.renderer);
        return true;
    } catch (const std::exception& e) {
        log::error("render: cannot draw the world: {}", e.what());
        failed_ = true;
        return false;
    }
}

const Mesh* RenderSystem::gpuMesh(const std::shared_ptr<const MeshData>& data) {
    if (!data || data->vertices.empty()) return nullptr;
    GpuMesh& entry = meshes_[data.get()];
    // While the cached source lives, nothing else can sit at its address.
    if (!entry.mesh || entry.source.expired()) {
        entry.source = data;
        entry.mesh = std::make_unique<Mesh>(*data);
    }
    return entry.mesh.get();
}

void RenderSystem::pruneMeshes() {
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.source.expired(); });
}

void RenderSystem::syncCells() {
    const auto& cells = list_.cells();
    std::erase_if(gpuCells_, [&](const auto& entry) { return !cells.contains(entry.first); });
    for (const auto& [key, cell] : cells) {
        GpuCell& gpu = gpuCells_[key];
        if (gpu.version == cell.version) continue;
        gpu.scenery = StaticScenery(cell.batch);
        gpu.version = cell.version;
    }
}

void RenderSystem::draw(Engine& engine, glm::ivec2 drawableSize) {
    stats_ = {};
    Scene& scene = engine.scene();
    const std::uint64_t sceneId = engine.sceneLoads();
    if (sceneId != sceneId_) {
        // The last scene's batches go now, even when this one draws nothing (a menu).
        sceneId_ = sceneId;
        list_.clear();
        gpuCells_.clear();
        pruneMeshes();
    } else if (++frames_ % kPruneFrames == 0) {
        pruneMeshes();
    }

    const Camera* camera = Camera::mainOf(scene);
    if (!camera) {
        items_.clear();
        staticItems_ = 0;
        // A menu where the quality or the window changed: the next level's passes now.
        const auto wanted = std::pair(QualitySettings::of(engine).level(), drawableSize);
        if (renderer_ && warmed_ && *warmed_ != wanted) {
            def_.renderer.quality = wanted.first;
            warmUp(drawableSize);
        }
        return;
    }
    def_.renderer.quality = QualitySettings::of(engine).level();
    if (!ensureRenderer()) return;
    renderer_->setQuality(def_.renderer.quality);

    list_.update(scene, sceneId);
    syncCells();
    items_.clear();
    for (const auto& [key, gpu] : gpuCells_)
        gpu.scenery.appendTo(items_);
    staticItems_ = items_.size();
    for (const MeshRenderer* r : list_.dynamic()) {
        const Mesh* mesh = gpuMesh(r->mesh());
        const std::shared_ptr<const MeshData>& shadow = r->shadowMesh();
        // An empty stand-in means "casts nothing".
        const bool casts = r->castsShadow() && (!shadow || !shadow->vertices.empty());
        items_.push_back({.mesh = mesh,
                          .model = r->transform().localToWorld(),
                          .tint = r->material().color,
                          .minQuality = r->minQuality(),
                          .castsShadow = casts,
                          .shadowMesh = casts ? gpuMesh(shadow) : nullptr,
                          .ground = r->ground()});
    }

    FrameDesc frame;
    frame.viewport = drawableSize;
    frame.camera = {.view = camera->view(),
                    .fovY = glm::radians(camera->fovY),
                    .nearClip = camera->nearClip,
                    .farClip = camera->farClipDistance()};
    if (const SceneLighting* lighting = lightingOf(scene)) {
        frame.light = lighting->light;
        frame.sky = lighting->sky;
    }
    frame.items = items_;
    renderer_->render(frame);
    stats_ = renderer_->lastFrameStats();
}

}  // namespace platform::render
