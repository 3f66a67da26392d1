/*
 * Builds meshes out of flat polygons. The primitives work out corner points in a local frame and
 * pass them to face(), which transforms them, derives the normal from their winding and appends
 * vertices, indices and bounds to data_. So the order in which a primitive lists its points
 * decides which way a face looks: counter-clockwise seen from outside. append() bypasses face()
 * and copies finished vertices with their own normals. Calls add to the same data_ until build()
 * moves it out.
 */
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::render {

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Exact reserves on every append made merging n parts (StaticBatch) quadratic.
template <class T>
void reserveMore(std::vector<T>& v, std::size_t extra) {
    // Grows at least twofold, so many small appends cost linear time overall: with 100 elements in
    // a full vector, room for 10 more reserves 200, not 110.
    const std::size_t needed = v.size() + extra;
    if (needed > v.capacity()) v.reserve(std::max(needed, v.capacity() * 2));
}

// Rotates the y-up local frame of round primitives onto the requested axis (det +1).
glm::mat4 axisFrame(Axis axis) {
    // The local +y axis lands on +x after -90 degrees about z, and on +z after +90 degrees about
    // x. Both are pure rotations, so they leave the winding alone.
    switch (axis) {
        case Axis::X:
            return glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), {0.0f, 0.0f, 1.0f});
        case Axis::Z:
            return glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {1.0f, 0.0f, 0.0f});
        case Axis::Y:
            break;
    }
    return glm::mat4(1.0f);
}

// Newell's method: robust for any planar polygon, zero for a degenerate one.
glm::vec3 polygonNormal(std::span<const glm::vec3> points) {
    // The result points to the side from which the points run counter-clockwise, and its length is
    // twice the area: a unit square in the xz plane gives a y of 2 or -2.
    glm::vec3 n(0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// A point on the circle of radius r at angle a, turning from +x towards -z: listed in
// increasing angle, the points run counter-clockwise seen from +y.
glm::vec3 circlePoint(float r, float angle, float y) {
    return {r * std::cos(angle), y, -r * std::sin(angle)};
}

int clampSegments(int segments, int minimum) {
    return std::max(segments, minimum);
}

}  // namespace

// Adds one polygon with its own vertices, sharing none with its neighbours. The transform must be
// affine, since w is dropped. The points must be convex and planar, because one normal and a
// simple triangle fan serve the whole face.
MeshBuilder& MeshBuilder::face(std::span<const glm::vec3> points, const glm::vec4& color,
                               const glm::mat4& transform) {
    if (points.size() < 3) return *this;
    std::vector<glm::vec3> world;
    world.reserve(points.size());
    for (const glm::vec3& p : points)
        world.emplace_back(transform * glm::vec4(p, 1.0f));
    // A mirroring transform turns the winding around; undo that so the face still
    // points out.
    if (glm::determinant(glm::mat3(transform)) < 0.0f) std::reverse(world.begin(), world.end());

    // Taken from the transformed points, so scaling and shearing need no separate normal matrix.
    const glm::vec3 n = polygonNormal(world);
    const float length = glm::length(n);
    // Drops faces without area before anything is written; primitives rely on this when a
    // dimension is zero. The negated test also catches NaN, which a plain "length <= 1e-12f" would
    // let through.
    if (!(length > 1e-12f)) return *this;
    const glm::vec3 normal = n / length;

    const auto base = static_cast<std::uint32_t>(data_.vertices.size());
    for (const glm::vec3& p : world) {
        data_.vertices.push_back({p, normal, color});
        data_.bounds.expand(p);
    }
    // A fan around the first point: four points give (0, 1, 2) and (0, 2, 3), and n points give n
    // - 2 triangles, all offset by base.
    for (std::uint32_t i = 1; i + 1 < world.size(); ++i) {
        data_.indices.insert(data_.indices.end(), {base, base + i, base + i + 1});
    }
    return *this;
}

MeshBuilder& MeshBuilder::box(const BoxDef& def, const glm::mat4& transform) {
    const glm::vec3 lo = def.center - def.size * 0.5f;
    const glm::vec3 hi = def.center + def.size * 0.5f;
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    // Corners run counter-clockwise seen from outside the box. If one dimension is zero, the four
    // faces along it have no area and face() drops them, leaving two back to back.
    const glm::vec3 faces[6][4] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // +z
        {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},  // -z
        {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}},  // +x
        {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // -x
        {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}},  // +y
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // -y
    };
    for (const auto& f : faces)
        face(f, def.color, transform);
    return *this;
}

MeshBuilder& MeshBuilder::cylinder(const CylinderDef& def, const glm::mat4& transform) {
    return frustum({.radius = def.radius,
                    .topRadius = def.radius,
                    .height = def.height,
                    .segments = def.segments,
                    .axis = def.axis,
                    .color = def.color},
                   transform, def.caps);
}

MeshBuilder& MeshBuilder::cone(const ConeDef& def, const glm::mat4& transform) {
    return frustum(def, transform, true);
}

// Shared by cylinder() and cone(). Walks the circle in n steps, adding one side face per step,
// then closes the ends if asked. A top radius of zero or less gives an apex, with triangles for
// sides and no top cap.
MeshBuilder& MeshBuilder::frustum(const ConeDef& def, const glm::mat4& transform, bool caps) {
    const int n = clampSegments(def.segments, 3);
    // The rotation onto the axis applies first and the caller's transform second; swapped, the
    // caller's placement would be rotated as well.
    const glm::mat4 m = transform * axisFrame(def.axis);
    const float h = def.height;
    const bool pointed = def.topRadius <= 0.0f;
    for (int i = 0; i < n; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const glm::vec3 b0 = circlePoint(def.radius, a0, 0.0f);
        const glm::vec3 b1 = circlePoint(def.radius, a1, 0.0f);
        if (pointed) {
            const glm::vec3 side[3] = {b0, b1, {0.0f, h, 0.0f}};
            face(side, def.color, m);
        } else {
            const glm::vec3 side[4] = {b0, b1, circlePoint(def.topRadius, a1, h),
                                       circlePoint(def.topRadius, a0, h)};
            face(side, def.color, m);
        }
    }
    if (!caps) return *this;
    std::vector<glm::vec3> cap;
    // Decreasing angle makes the base cap face down, away from the body; the top cap below runs in
    // increasing angle to face up.
    for (int i = n - 1; i >= 0; --i) {
        cap.push_back(circlePoint(def.radius, kTwoPi * static_cast<float>(i) / n, 0.0f));
    }
    face(cap, def.color, m);
    if (!pointed) {
        cap.clear();
        for (int i = 0; i < n; ++i) {
            cap.push_back(circlePoint(def.topRadius, kTwoPi * static_cast<float>(i) / n, h));
        }
        face(cap, def.color, m);
    }
    return *this;
}

// Five faces are enough: the height is zero at -z, so the slope meets the bottom there and no
// front wall is needed.
MeshBuilder& MeshBuilder::wedge(const WedgeDef& def, const glm::mat4& transform) {
    const float x0 = -def.size.x * 0.5f, x1 = def.size.x * 0.5f;
    const float z0 = -def.size.z * 0.5f, z1 = def.size.z * 0.5f;
    const float h = def.size.y;
    const glm::vec3 bottom[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
    const glm::vec3 back[4] = {{x0, 0, z1}, {x1, 0, z1}, {x1, h, z1}, {x0, h, z1}};
    const glm::vec3 slope[4] = {{x1, 0, z0}, {x0, 0, z0}, {x0, h, z1}, {x1, h, z1}};
    const glm::vec3 right[3] = {{x1, 0, z1}, {x1, 0, z0}, {x1, h, z1}};
    const glm::vec3 left[3] = {{x0, 0, z0}, {x0, 0, z1}, {x0, h, z1}};
    face(bottom, def.color, transform);
    face(back, def.color, transform);
    face(slope, def.color, transform);
    face(right, def.color, transform);
    face(left, def.color, transform);
    return *this;
}

MeshBuilder& MeshBuilder::sphere(const SphereDef& def, const glm::mat4& transform) {
    const int n = clampSegments(def.segments, 3);
    // At least two rings, as the top and bottom rows are handled by different branches below; a
    // single row would take only the top one and leave the sphere open.
    const int rings = clampSegments(def.rings, 2);
    auto point = [&](int ring, int segment) {
        // phi runs from 0 at the top pole to pi at the bottom one, so ring j lies above ring j +
        // 1.
        const float phi = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const float theta = kTwoPi * static_cast<float>(segment) / static_cast<float>(n);
        return circlePoint(def.radius * std::sin(phi), theta, def.radius * std::cos(phi));
    };
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < n; ++i) {
            const glm::vec3 lower0 = point(j + 1, i), lower1 = point(j + 1, i + 1);
            const glm::vec3 upper0 = point(j, i), upper1 = point(j, i + 1);
            // In the first row both upper points meet at the pole, and in the last row both lower
            // ones do, so a triangle replaces the quad. With 8 segments and 5 rings that makes 16
            // triangles and 24 quads, 64 triangles in all.
            if (j == 0) {
                const glm::vec3 tri[3] = {lower0, lower1, upper0};
                face(tri, def.color, transform);
            } else if (j == rings - 1) {
                const glm::vec3 tri[3] = {lower0, upper1, upper0};
                face(tri, def.color, transform);
            } else {
                const glm::vec3 quad[4] = {lower0, lower1, upper1, upper0};
                face(quad, def.color, transform);
            }
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::plane(const PlaneDef& def, const glm::mat4& transform) {
    // size.y is the depth along z, not a height.
    const float x = def.size.x * 0.5f, z = def.size.y * 0.5f;
    const glm::vec3 quad[4] = {{-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}};
    return face(quad, def.color, transform);
}

MeshBuilder& MeshBuilder::ring(const RingDef& def, const glm::mat4& transform) {
    const int n = clampSegments(def.segments, 3);
    const float ri = def.innerRadius, ro = def.outerRadius, h = def.height;
    for (int i = 0; i < n; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const glm::vec3 top[4] = {circlePoint(ro, a0, h), circlePoint(ro, a1, h),
                                  circlePoint(ri, a1, h), circlePoint(ri, a0, h)};
        const glm::vec3 bottom[4] = {circlePoint(ri, a0, 0), circlePoint(ri, a1, 0),
                                     circlePoint(ro, a1, 0), circlePoint(ro, a0, 0)};
        const glm::vec3 outer[4] = {circlePoint(ro, a0, 0), circlePoint(ro, a1, 0),
                                    circlePoint(ro, a1, h), circlePoint(ro, a0, h)};
        // Runs against the angle, unlike the outer wall, so that it faces the axis.
        const glm::vec3 inner[4] = {circlePoint(ri, a1, 0), circlePoint(ri, a0, 0),
                                    circlePoint(ri, a0, h), circlePoint(ri, a1, h)};
        face(top, def.color, transform);
        // At zero height only the top is kept: the walls would have no area, and the bottom would
        // lie in the same plane as the top.
        if (h > 0.0f) {
            face(bottom, def.color, transform);
            face(outer, def.color, transform);
            face(inner, def.color, transform);
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::arrow(const ArrowDef& def, const glm::mat4& transform) {
    // With the default sizes the shaft runs from z = -1 to 0.3 and the head from 0.3 to 1. Two
    // prisms are used because the whole outline is concave at the neck, which the fan in face()
    // cannot fill.
    const float tail = -def.length * 0.5f;
    const float neck = def.length * 0.5f - def.headLength;
    const float tip = def.length * 0.5f;
    const float s = def.shaftWidth * 0.5f, w = def.headWidth * 0.5f;
    const glm::vec2 shaft[4] = {{-s, tail}, {s, tail}, {s, neck}, {-s, neck}};
    const glm::vec2 head[3] = {{-w, neck}, {w, neck}, {0.0f, tip}};
    prism(shaft, def.thickness, def.color, transform);
    prism(head, def.thickness, def.color, transform);
    return *this;
}

MeshBuilder& MeshBuilder::prism(std::span<const glm::vec2> outline, float height,
                                const glm::vec4& color, const glm::mat4& transform) {
    if (outline.size() < 3) return *this;
    std::vector<glm::vec3> top;
    for (const glm::vec2& p : outline)
        top.emplace_back(p.x, height, p.y);
    // Accept either orientation of the outline.
    if (polygonNormal(top).y < 0.0f) std::reverse(top.begin(), top.end());
    // The outline now runs counter-clockwise seen from above, so going along the bottom edge and
    // back along the top one makes each wall face outwards.
    const std::size_t n = top.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3& a = top[i];
        const glm::vec3& b = top[(i + 1) % n];
        const glm::vec3 wall[4] = {{a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}, b, a};
        face(wall, color, transform);
    }
    face(top, color, transform);
    // Reversed so that it faces down.
    std::vector<glm::vec3> bottom(top.rbegin(), top.rend());
    for (glm::vec3& p : bottom)
        p.y = 0.0f;
    face(bottom, color, transform);
    return *this;
}

// Profile points hold z in x and y in y, hence the swapped components wherever a 3D point is made.
// With a bevel, the side faces use a shrunken outline and sloping strips join it to the walls.
MeshBuilder& MeshBuilder::extrudeX(std::span<const glm::vec2> profile, float width,
                                   const glm::vec4& color, const glm::mat4& transform,
                                   float bevel) {
    if (profile.size() < 3) return *this;
    const float x = width * 0.5f;
    // At most half the width: there the walls shrink to nothing, face() drops them, and the
    // chamfers of both sides meet at x = 0. The profile's own size is not considered, so the bevel
    // must also be small next to it.
    bevel = std::clamp(bevel, 0.0f, x);
    // Orient the outline so that the +x side face, listed in order, faces +x.
    std::vector<glm::vec2> outer(profile.begin(), profile.end());
    {
        std::vector<glm::vec3> probe;
        for (const glm::vec2& p : outer)
            probe.emplace_back(x, p.y, p.x);
        if (polygonNormal(probe).x < 0.0f) std::reverse(outer.begin(), outer.end());
    }
    const std::size_t n = outer.size();
    // Without a bevel this stays equal to outer, and the side faces get the full profile.
    std::vector<glm::vec2> inner = outer;
    if (bevel > 0.0f) {
        // The average of the corners lies inside a convex outline, which is how offsetLine tells
        // the inward normal from the outward one whatever the orientation.
        glm::vec2 centroid(0.0f);
        for (const glm::vec2& p : outer)
            centroid += p;
        centroid /= static_cast<float>(n);
        // Move every edge inwards by the bevel and intersect neighbouring edges.
        auto offsetLine = [&](std::size_t i, glm::vec2& point, glm::vec2& dir) {
            const glm::vec2 a = outer[i], b = outer[(i + 1) % n];
            // Neighbouring points must differ when there is a bevel, since a zero-length edge has
            // no direction.
            dir = glm::normalize(b - a);
            glm::vec2 normal(-dir.y, dir.x);
            if (glm::dot(normal, centroid - a) < 0.0f) normal = -normal;
            point = a + normal * bevel;
        };
        for (std::size_t i = 0; i < n; ++i) {
            glm::vec2 p0, d0, p1, d1;
            // Corner i lies between edge i - 1 and edge i; adding n keeps the unsigned index from
            // wrapping below zero at i = 0.
            offsetLine((i + n - 1) % n, p0, d0);
            offsetLine(i, p1, d1);
            const float cross = d0.x * d1.y - d0.y * d1.x;
            // Nearly parallel edges have no usable intersection. On a straight run both offset
            // lines coincide, so the corner is simply moved inwards.
            if (std::abs(cross) < 1e-6f) {
                inner[i] = p1;
            } else {
                const glm::vec2 delta = p1 - p0;
                // Solves p0 + d0 * t for the point on the second line. At corner (0, 0) of a unit
                // square with bevel 0.1, p0 = (0.1, 1), d0 = (0, -1), p1 = (0, 0.1) and d1 = (1,
                // 0) give t = 0.9 and the inner corner (0.1, 0.1).
                const float t = (delta.x * d1.y - delta.y * d1.x) / cross;
                inner[i] = p0 + d0 * t;
            }
        }
    }
    const float xw = x - bevel;  // where the walls end and the chamfers start
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = outer[i], b = outer[(i + 1) % n];
        const glm::vec3 wall[4] = {
            {-xw, a.y, a.x}, {-xw, b.y, b.x}, {xw, b.y, b.x}, {xw, a.y, a.x}};
        face(wall, color, transform);
        if (bevel > 0.0f) {
            const glm::vec2 ia = inner[i], ib = inner[(i + 1) % n];
            // The strip goes in by the bevel while x goes out by the same amount, a 45-degree
            // chamfer. Width 1.7 with bevel 0.05 puts its edges at x = 0.8 and 0.85.
            const glm::vec3 right[4] = {
                {xw, a.y, a.x}, {xw, b.y, b.x}, {x, ib.y, ib.x}, {x, ia.y, ia.x}};
            const glm::vec3 left[4] = {
                {-x, ia.y, ia.x}, {-x, ib.y, ib.x}, {-xw, b.y, b.x}, {-xw, a.y, a.x}};
            face(right, color, transform);
            face(left, color, transform);
        }
    }
    std::vector<glm::vec3> end, start;
    for (const glm::vec2& p : inner)
        end.emplace_back(x, p.y, p.x);
    // The outline was oriented for the +x side, so the -x side takes it backwards to face the
    // other way.
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        start.emplace_back(-x, it->y, it->x);
    face(end, color, transform);
    face(start, color, transform);
    return *this;
}

// The part must not be this builder's own data(), because the vectors grow while it is being read.
// The transform must be affine and invertible.
MeshBuilder& MeshBuilder::append(const MeshData& part, const glm::mat4& transform,
                                 std::optional<glm::vec4> colorOverride) {
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular under uneven scaling: stretching x by 2
    // halves a normal's x before it is normalised again.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    // Read before any vertex is added, as the part's indices count from its own first vertex.
    const auto base = static_cast<std::uint32_t>(data_.vertices.size());
    reserveMore(data_.vertices, part.vertices.size());
    for (const Vertex& v : part.vertices) {
        Vertex out;
        out.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float length = glm::length(n);
        out.normal = length > 0.0f ? n / length : v.normal;
        out.color = colorOverride.value_or(v.color);
        data_.vertices.push_back(out);
        data_.bounds.expand(out.position);
    }
    reserveMore(data_.indices, part.indices.size());
    // Written as i + 2 < size so that an empty list does not underflow; one or two leftover
    // indices are ignored.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = base + part.indices[i];
        const std::uint32_t b = base + part.indices[i + 1];
        const std::uint32_t c = base + part.indices[i + 2];
        // Mirroring reverses the winding, so two corners are swapped to keep the front outside.
        // The normals need no such step, as normalMatrix already carries the reflection.
        if (mirrored) {
            data_.indices.insert(data_.indices.end(), {a, c, b});
        } else {
            data_.indices.insert(data_.indices.end(), {a, b, c});
        }
    }
    return *this;
}

MeshData MeshBuilder::build() {
    MeshData out = std::move(data_);
    // A moved-from object has no guaranteed contents, so a fresh one is assigned; this also resets
    // the bounds before the builder is used again.
    data_ = MeshData{};
    return out;
}

}  // namespace platform::render
