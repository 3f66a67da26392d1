// Builds flat-shaded low-poly meshes: every face gets its own vertices and its face
// normal, so lighting is constant per face. Each primitive is added through an optional
// transform; mirroring transforms are handled (winding and normals stay outward).
//
//   MeshData cone = MeshBuilder().cone({.radius = 0.2f, .height = 0.7f, .color = orange}).build();
#pragma once

#include "platform/render/MeshData.h"

#include <glm/glm.hpp>

#include <optional>
#include <span>
#include <utility>

namespace platform::render {

enum class Axis { X, Y, Z };

// Centred on `center`.
struct BoxDef {
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    glm::vec4 color{1.0f};
};

// Base circle centred on the origin, extending `height` along +axis.
struct CylinderDef {
    float radius = 0.5f;
    float height = 1.0f;
    int segments = 12;
    Axis axis = Axis::Y;
    glm::vec4 color{1.0f};
    bool caps = true;
};

// Base on the origin, apex (or top circle when topRadius > 0) `height` along +axis.
struct ConeDef {
    float radius = 0.5f;
    float topRadius = 0.0f;
    float height = 1.0f;
    int segments = 12;
    Axis axis = Axis::Y;
    glm::vec4 color{1.0f};
};

// A ramp standing on y = 0, centred in x and z: zero height at -z, size.y at +z.
struct WedgeDef {
    glm::vec3 size{1.0f};
    glm::vec4 color{1.0f};
};

// Latitude/longitude sphere centred on the origin; the low counts keep it faceted.
struct SphereDef {
    float radius = 0.5f;
    int segments = 8;
    int rings = 5;
    glm::vec4 color{1.0f};
};

// A single upward-facing quad in the xz plane, centred on the origin.
struct PlaneDef {
    glm::vec2 size{1.0f};
    glm::vec4 color{1.0f};
};

// A flat annulus (washer) on y = 0 .. height, around the y axis.
struct RingDef {
    float innerRadius = 0.4f;
    float outerRadius = 0.5f;
    float height = 0.05f;
    int segments = 24;
    glm::vec4 color{1.0f};
};

// A flat arrow lying on y = 0 .. thickness, centred on the origin, pointing to +z.
struct ArrowDef {
    float length = 2.0f;
    float shaftWidth = 0.3f;
    float headLength = 0.7f;
    float headWidth = 0.9f;
    float thickness = 0.02f;
    glm::vec4 color{1.0f};
};

class MeshBuilder {
public:
    MeshBuilder() = default;
    // Continues an existing mesh (its bounds must be right).
    explicit MeshBuilder(MeshData start) : data_(std::move(start)) {}

    MeshBuilder& box(const BoxDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& cylinder(const CylinderDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& cone(const ConeDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& wedge(const WedgeDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& sphere(const SphereDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& plane(const PlaneDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& ring(const RingDef& def, const glm::mat4& transform = glm::mat4(1.0f));
    MeshBuilder& arrow(const ArrowDef& def, const glm::mat4& transform = glm::mat4(1.0f));

    // A convex polygon in the xz plane (counter-clockwise seen from above) extruded
    // from y = 0 to y = height.
    MeshBuilder& prism(std::span<const glm::vec2> outline, float height, const glm::vec4& color,
                       const glm::mat4& transform = glm::mat4(1.0f));
    // A convex polygon in the zy plane (profile points are (z, y), either orientation)
    // extruded along x from -width/2 to +width/2. A bevel above zero chamfers every edge
    // of the two side faces by that much. Car bodies are side profiles made this way.
    MeshBuilder& extrudeX(std::span<const glm::vec2> profile, float width, const glm::vec4& color,
                          const glm::mat4& transform = glm::mat4(1.0f), float bevel = 0.0f);
    // One planar convex face; points counter-clockwise seen from the front.
    MeshBuilder& face(std::span<const glm::vec3> points, const glm::vec4& color,
                      const glm::mat4& transform = glm::mat4(1.0f));

    // Copies a finished mesh in, carried through `transform`; colorOverride repaints all
    // of its vertices.
    MeshBuilder& append(const MeshData& part, const glm::mat4& transform = glm::mat4(1.0f),
                        std::optional<glm::vec4> colorOverride = std::nullopt);

    const MeshData& data() const { return data_; }
    // Hands the mesh over and leaves the builder empty.
    MeshData build();

private:
    MeshBuilder& frustum(const ConeDef& def, const glm::mat4& transform, bool caps);

    MeshData data_;
};

}  // namespace platform::render
