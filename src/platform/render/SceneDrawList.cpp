/*
 * Each update sorts the scene's drawable renderers into batched and individually drawn ones, and
 * notes in dirty_ the cells whose content changed. The rebuild at its end then refills just those
 * cells from statics_, so an update in which nothing batched changes leaves the batches alone.
 * members_ carries what is remembered about a renderer between updates, and the updates_ counter
 * tells entries met in this pass from stale ones.
 */
#include "platform/render/SceneDrawList.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

namespace {

int cellIndex(float coordinate, float size) {
    // Level data can carry anything; a cast of NaN or a huge value is undefined.
    const float cell = std::floor(coordinate / size);
    // NaN and infinities land in cell 0. Finite values round down, so with size 48 a coordinate of
    // -10 gives -1 and 100 gives 2.
    if (!std::isfinite(cell)) return 0;
    return static_cast<int>(std::clamp(cell, -1.0e6f, 1.0e6f));
}

bool batchable(const MeshRenderer& r) {
    return r.isStatic() && r.kind() == RendererKind::Mesh && r.material().color.a >= 1.0f;
}

}  // namespace

SceneDrawList::SceneDrawList(SceneDrawListDef def) : def_(def) {
    // At least 1, where the first move already takes a renderer out of its batch.
    def_.movingUpdates = std::max(def_.movingUpdates, 1);
}

// versions_ keeps counting across scenes, so a cell of the new scene cannot repeat a version
// handed out for the old one.
void SceneDrawList::clear() {
    members_.clear();
    statics_.clear();
    dynamic_.clear();
    cells_.clear();
    dirty_.clear();
    hasScene_ = false;
}

bool SceneDrawList::batched(const MeshRenderer& renderer) const {
    const auto it = members_.find(&renderer);
    return it != members_.end() && !it->second.demoted && it->second.seen == updates_;
}

SceneDrawList::CellKey SceneDrawList::cellOf(const MeshRenderer& renderer) const {
    if (def_.cellSize <= 0.0f) return {0, 0};
    const glm::vec3 c = renderer.worldBounds().center();
    return {cellIndex(c.x, def_.cellSize), cellIndex(c.z, def_.cellSize)};
}

// The entry stays in members_ with its flag, which keeps the renderer out of the batches for as
// long as updates go on meeting it as batchable. Its cell is rebuilt once more to drop its
// geometry.
void SceneDrawList::demote(Member& member, const MeshRenderer& renderer, bool moving) {
    member.demoted = true;
    dirty_.insert(member.cell);
    if (moving) {
        log::info("render: static '{}' keeps moving; drawn unbatched from now on",
                  renderer.gameObject().name());
    }
}

void SceneDrawList::update(const Scene& scene, std::uint64_t sceneId) {
    if (!hasScene_ || sceneId != sceneId_) {
        clear();
        hasScene_ = true;
        sceneId_ = sceneId;
    }
    ++updates_;
    dynamic_.clear();
    statics_.clear();

    for (MeshRenderer* r : scene.componentsOf<MeshRenderer>(false)) {
        // Renderers skipped here, or found unbatchable below, do not get their entry's `seen`
        // renewed, so the sweep after the loop forgets them, demotion included.
        if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->vertices.empty()) continue;
        if (!batchable(*r)) {
            dynamic_.push_back(r);
            continue;
        }
        auto [it, fresh] = members_.try_emplace(r);
        Member& m = it->second;
        if (!fresh && m.self.expired()) {
            // A new renderer where a destroyed one lived.
            if (!m.demoted) dirty_.insert(m.cell);
            m = Member{};
            fresh = true;
        }
        const std::uint64_t stamp = r->transform().changeStamp();
        if (fresh) {
            m.self = r->weak_from_this();
            m.stamp = stamp;
            m.materialVersion = r->materialVersion();
            m.cell = cellOf(*r);
            dirty_.insert(m.cell);
        } else if (!m.demoted) {
            if (r->materialVersion() != m.materialVersion) {
                demote(m, *r, false);
            } else if (stamp != m.stamp) {
                m.stamp = stamp;
                // With movingUpdates 3, moves on two updates in a row rebuild cells and the third
                // demotes; one update at rest starts the count again.
                if (++m.movingRun >= def_.movingUpdates) {
                    demote(m, *r, true);
                } else {
                    // Both cells change: the old one loses the geometry, the new one gains it.
                    dirty_.insert(m.cell);
                    m.cell = cellOf(*r);
                    dirty_.insert(m.cell);
                }
            } else {
                m.movingRun = 0;
            }
        }
        m.seen = updates_;
        if (m.demoted)
            dynamic_.push_back(r);
        else
            statics_.emplace_back(r, m.cell);
    }

    // Destroyed, deactivated or disabled since the last update.
    for (auto it = members_.begin(); it != members_.end();) {
        if (it->second.seen == updates_) {
            ++it;
            continue;
        }
        // A demoted renderer has no geometry left in its cell.
        if (!it->second.demoted) dirty_.insert(it->second.cell);
        it = members_.erase(it);
    }
    if (!dirty_.empty()) rebuild();
}

void SceneDrawList::rebuild() {
    for (const CellKey& key : dirty_) {
        Cell& cell = cells_[key];
        cell.batch = StaticBatch();
        cell.members.clear();
    }
    // Needs statics_ complete, since a dirty cell is refilled from all its renderers, unmoved ones
    // too.
    for (const auto& [r, key] : statics_) {
        if (!dirty_.contains(key)) continue;
        Cell& cell = cells_[key];
        const glm::vec4& color = r->material().color;
        cell.batch.add(*r->mesh(), r->transform().localToWorld(),
                       {.tint = color == glm::vec4(1.0f) ? std::nullopt : std::optional(color),
                        .minQuality = r->minQuality(),
                        .castsShadow = r->castsShadow(),
                        .shadowProxy = r->shadowMesh().get(),
                        .ground = r->ground()});
        cell.members.push_back(r);
    }
    for (const CellKey& key : dirty_) {
        auto it = cells_.find(key);
        if (it->second.members.empty()) {
            cells_.erase(it);
            continue;
        }
        it->second.version = ++versions_;
        ++rebuilds_;
    }
    dirty_.clear();
}

}  // namespace platform::render
