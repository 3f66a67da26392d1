// Something drawn: a mesh with a material on an object. It exists in headless runs
// too (nothing is uploaded there), so the game can ask for its visible bounds.
//
// Drawn (by RenderSystem) while active and enabled. A mesh must not change once
// drawn: its GPU copy is made on first draw and shared by every renderer of that
// MeshData. Static renderers are merged into batches; moving one rebuilds its batch,
// and one whose material changes, or that keeps moving, is drawn on its own from
// then on (see RenderSystem.h).
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Aabb.h"
#include "platform/render/MeshData.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::render {

// A look: the colour that multiplies the mesh's vertex colours.
struct Material {
    std::string name{};
    glm::vec4 color{1.0f};
    bool operator==(const Material&) const = default;
};

enum class RendererKind { Mesh, Trail, Particles };

struct MeshRendererDef {
    std::shared_ptr<const MeshData> mesh{};
    Material material{};
    int minQuality = 0;  // not drawn below this quality level
    bool castsShadow = true;
    // Scenery that never moves on its own: the renderer merges it into batches.
    bool isStatic = false;
    RendererKind kind = RendererKind::Mesh;
    // Casts the shadow instead of `mesh` when set: a coarse stand-in (a car body's
    // proxy) costs far fewer triangles. An empty one casts nothing.
    std::shared_ptr<const MeshData> shadowMesh{};
    // Flat ground at the ground's height (DrawItem::ground): shadows fall on it as the
    // casters' outlines.
    bool ground = false;
};

class MeshRenderer : public Component {
public:
    explicit MeshRenderer(MeshRendererDef def);

    const std::shared_ptr<const MeshData>& mesh() const { return def_.mesh; }
    // Draws another mesh from now on (each MeshData still never changes once drawn):
    // for what changes shape, a few prepared meshes to pick from. Not for static
    // renderers, whose batches keep the mesh they were built with.
    void setMesh(std::shared_ptr<const MeshData> mesh);
    const Material& material() const { return def_.material; }
    void setMaterial(const Material& material);
    RendererKind kind() const { return def_.kind; }
    int minQuality() const { return def_.minQuality; }
    bool castsShadow() const { return def_.castsShadow; }
    bool isStatic() const { return def_.isStatic; }
    bool ground() const { return def_.ground; }
    const std::shared_ptr<const MeshData>& shadowMesh() const { return def_.shadowMesh; }
    // Rises with every material change (a changed static renderer leaves its batch).
    std::uint64_t materialVersion() const { return materialVersion_; }

    // The mesh's bounds through the object's world matrix; empty without a mesh.
    Aabb worldBounds() const;

private:
    MeshRendererDef def_;
    std::uint64_t materialVersion_ = 0;
};

}  // namespace platform::render
