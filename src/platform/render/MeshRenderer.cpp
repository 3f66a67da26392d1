/*
 * Holds one object's draw definition; setters edit it in place, and world bounds are computed
 * afresh on each call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace platform::render {

MeshRenderer::MeshRenderer(MeshRendererDef def) : def_(std::move(def)) {
}

void MeshRenderer::setMaterial(const Material& material) {
    // Equality covers name and colour, so setting the same look again keeps a static renderer in
    // its batch.
    if (material == def_.material) return;
    def_.material = material;
    ++materialVersion_;
}

void MeshRenderer::setMesh(std::shared_ptr<const MeshData> mesh) {
    def_.mesh = std::move(mesh);
}

Aabb MeshRenderer::worldBounds() const {
    if (!def_.mesh) return Aabb{};
    return def_.mesh->bounds.transformed(transform().localToWorld());
}

}  // namespace platform::render
