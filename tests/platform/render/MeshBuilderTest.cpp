/*
 * Builds meshes with MeshBuilder and checks their geometry: orientation, closure, volume and
 * bounds. closedCases() supplies a table of solids, each with a build function, its untransformed
 * bounds and, where a simple formula exists, its volume. Two tests walk that table, one under four
 * transforms and one looking at the direction of the faces; the others cover open shapes,
 * degenerate input and appending one mesh to another. Shapes are added first and build() is called
 * last, since it hands over the mesh and leaves the builder empty.
 */
#include "platform/render/MeshBuilder.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace platform::render {
namespace {

using render_test::expectClosed;
using render_test::expectWellFormed;
using render_test::signedVolume;

// Area of a regular n-gon of circumradius r.
double polygonArea(double r, int n) {
    // The centre and the n corners make n triangles of area r * r * sin(2 pi / n) / 2. For r = 1
    // and n = 4 the sum is 2, not pi: the meshes are faceted, so a true circle's area would
    // overstate their volume.
    return 0.5 * n * r * r * std::sin(2.0 * glm::pi<double>() / n);
}

struct ClosedCase {
    std::string name;
    // Takes the transform as an argument so that one case can be built under several.
    std::function<void(MeshBuilder&, const glm::mat4&)> build;
    Aabb bounds;  // without transform
    // Zero or less means that no figure is given, and the test then asks only for a positive
    // signed volume. The sphere and the bevelled profile use -1.
    double volume;
};

std::vector<ClosedCase> closedCases() {
    // Two trapezoids with parallel sides 2 and 1 and depth 0.8 give 2 * 1.5 * 0.8 = 2.4, the base
    // area in the prism's volume.
    const glm::vec2 hexagon[] = {{1, 0},  {0.5f, 0.8f},   {-0.5f, 0.8f},
                                 {-1, 0}, {-0.5f, -0.8f}, {0.5f, -0.8f}};
    // The prism lambda captures this vector by value because it runs after this function has
    // returned, when the locals are gone.
    std::vector<glm::vec2> hex(std::begin(hexagon), std::end(hexagon));
    const std::vector<glm::vec2> carProfile = {
        {-2, 0.3f}, {2, 0.3f}, {2.1f, 0.6f}, {1.8f, 0.9f}, {-2, 1.0f}};
    return {
        {"box",
         [](MeshBuilder& b, const glm::mat4& m) {
             b.box({.size = {2, 3, 4}, .center = {1, 0, 0}}, m);
         },
         {{0, -1.5f, -2}, {2, 1.5f, 2}},
         24.0},
        {"cylinder along x",
         [](MeshBuilder& b, const glm::mat4& m) {
             // The expected solid starts at the origin and grows along its axis, so x runs from 0
             // to 2. With eight segments there are corners on both cross axes, so the bounds reach
             // the full radius.
             b.cylinder({.radius = 0.5f, .height = 2, .segments = 8, .axis = Axis::X}, m);
         },
         {{0, -0.5f, -0.5f}, {2, 0.5f, 0.5f}},
         polygonArea(0.5, 8) * 2},
        {"cylinder along z",
         [](MeshBuilder& b, const glm::mat4& m) {
             b.cylinder({.radius = 1, .height = 1, .segments = 4, .axis = Axis::Z}, m);
         },
         {{-1, -1, 0}, {1, 1, 1}},
         polygonArea(1, 4)},
        {"cone",
         [](MeshBuilder& b, const glm::mat4& m) {
             b.cone({.radius = 1, .height = 3, .segments = 12}, m);
         },
         {{-1, 0, -1}, {1, 3, 1}},
         polygonArea(1, 12) * 3 / 3},
        {"truncated cone",
         [](MeshBuilder& b, const glm::mat4& m) {
             // Six corners starting on the x axis reach only sin(60 degrees) = 0.866 in z. The end
             // areas are about 2.598 and 0.650, so the volume is 2/3 * (2.598 + 0.650 + 1.299),
             // about 3.03.
             b.cone({.radius = 1, .topRadius = 0.5f, .height = 2, .segments = 6}, m);
         },
         {{-1, 0, -0.866025f}, {1, 2, 0.866025f}},
         // frustum of a pyramid: h/3 (A1 + A2 + sqrt(A1 A2))
         2.0 / 3.0 *
             (polygonArea(1, 6) + polygonArea(0.5, 6) +
              std::sqrt(polygonArea(1, 6) * polygonArea(0.5, 6)))},
        {"wedge",
         [](MeshBuilder& b, const glm::mat4& m) {
             // Half of the 2 x 1 x 4 block: 8 / 2 = 4.
             b.wedge({.size = {2, 1, 4}}, m);
         },
         {{-1, 0, -2}, {1, 1, 2}},
         4.0},
        {"sphere",
         [](MeshBuilder& b, const glm::mat4& m) {
             b.sphere({.radius = 2, .segments = 8, .rings = 4}, m);
         },
         {{-2, -2, -2}, {2, 2, 2}},
         -1.0},
        {"ring",
         [](MeshBuilder& b, const glm::mat4& m) {
             b.ring({.innerRadius = 1, .outerRadius = 2, .height = 0.5f, .segments = 16}, m);
         },
         {{-2, 0, -2}, {2, 0.5f, 2}},
         (polygonArea(2, 16) - polygonArea(1, 16)) * 0.5},
        {"prism",
         [hex](MeshBuilder& b, const glm::mat4& m) { b.prism(hex, 2, glm::vec4(1), m); },
         {{-1, 0, -0.8f}, {1, 2, 0.8f}},
         2.4 * 2.0},
        {"bevelled side profile",
         [carProfile](MeshBuilder& b, const glm::mat4& m) {
             // The profile's first coordinate runs along z and its second along y, while the width
             // of 1.6 is centred on x.
             b.extrudeX(carProfile, 1.6f, glm::vec4(1), m, 0.1f);
         },
         {{-0.8f, 0.3f, -2}, {0.8f, 1.0f, 2.1f}},
         -1.0},
    };
}

TEST(MeshBuilder, ClosedPrimitivesAreWellFormedClosedAndFaceOut) {
    const glm::mat4 I(1.0f);
    const glm::mat4 transforms[] = {
        I, glm::rotate(glm::translate(I, {3, 1, -2}), 0.8f, glm::normalize(glm::vec3(1, 1, 0))),
        glm::scale(I, {-1, 1, 1}),       // mirror: winding must be turned back
        glm::scale(I, {2, 0.5f, 1.5f}),  // non-uniform: normals need the inverse transpose
    };
    for (const ClosedCase& c : closedCases()) {
        for (std::size_t t = 0; t < std::size(transforms); ++t) {
            SCOPED_TRACE(c.name + ", transform " + std::to_string(t));
            MeshBuilder builder;
            c.build(builder, transforms[t]);
            const MeshData mesh = builder.build();
            expectWellFormed(mesh);
            expectClosed(mesh);
            // The determinant is the factor by which a transform changes volume; the mirror's is
            // -1, hence the absolute value. The box under the last transform should have 24 * 1.5
            // = 36.
            const double scale = std::abs(glm::determinant(glm::mat3(transforms[t])));
            if (c.volume > 0.0) {
                EXPECT_NEAR(signedVolume(mesh), c.volume * scale, 1e-3 * c.volume * scale + 1e-4);
            } else {
                EXPECT_GT(signedVolume(mesh), 0.0);
            }
            // The table's bounds hold only for the identity, which is the first transform.
            if (t == 0) {
                EXPECT_NEAR(mesh.bounds.min.x, c.bounds.min.x, 1e-4f);
                EXPECT_NEAR(mesh.bounds.min.y, c.bounds.min.y, 1e-4f);
                EXPECT_NEAR(mesh.bounds.max.x, c.bounds.max.x, 1e-4f);
                EXPECT_NEAR(mesh.bounds.max.y, c.bounds.max.y, 1e-4f);
                EXPECT_NEAR(mesh.bounds.max.z, c.bounds.max.z, 1e-4f);
            }
        }
    }
}

TEST(MeshBuilder, EveryFaceOfAConvexSolidPointsAwayFromItsCentre) {
    for (const ClosedCase& c : closedCases()) {
        if (c.name == "ring") continue;  // not convex: its inner wall faces the axis
        SCOPED_TRACE(c.name);
        MeshBuilder builder;
        c.build(builder, glm::mat4(1.0f));
        const MeshData mesh = builder.build();
        const glm::vec3 centre = mesh.bounds.center();
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const glm::vec3 mid =
                (render_test::position(mesh, t) + render_test::position(mesh, t + 1) +
                 render_test::position(mesh, t + 2)) /
                3.0f;
            // Seen from a point inside a convex solid, each face lies in the direction of its
            // outward normal, so the dot product is positive. One corner's normal is enough for a
            // flat triangle.
            EXPECT_GT(glm::dot(mesh.vertices[mesh.indices[t]].normal, mid - centre), 0.0f);
        }
    }
}

TEST(MeshBuilder, OpenShapesFaceUp) {
    const MeshData plane = MeshBuilder().plane({.size = {4, 2}}).build();
    ASSERT_EQ(plane.vertices.size(), 4u);
    for (const Vertex& v : plane.vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(plane.bounds.min, glm::vec3(-2, 0, -1));
    EXPECT_EQ(plane.bounds.max, glm::vec3(2, 0, 1));

    const MeshData arrow =
        MeshBuilder().arrow({.length = 2, .headLength = 0.5f, .thickness = 0.1f}).build();
    expectWellFormed(arrow);
    expectClosed(arrow);                           // shaft and head are two closed prisms
    EXPECT_NEAR(arrow.bounds.max.z, 1.0f, 1e-5f);  // tip at +z
    EXPECT_NEAR(arrow.bounds.min.z, -1.0f, 1e-5f);
}

TEST(MeshBuilder, DegenerateInputsAddNothingOrAreClamped) {
    MeshBuilder builder;
    const glm::vec2 two[] = {{0, 0}, {1, 0}};
    builder.prism(two, 1.0f, glm::vec4(1));
    builder.extrudeX(two, 1.0f, glm::vec4(1));
    const glm::vec3 line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    builder.face(line, glm::vec4(1));  // collinear: no normal, skipped
    // A y scale of zero makes the matrix singular, so there is no inverse transpose to turn the
    // normals with.
    builder.box({.size = {1, 1, 1}}, glm::scale(glm::mat4(1.0f), {1, 0, 1}));  // flattened
    EXPECT_TRUE(builder.data().indices.empty() || builder.data().indices.size() % 3 == 0);
    const MeshData flat = builder.build();
    // Either outcome is accepted, nothing added or a valid mesh; the guard is needed because
    // expectWellFormed fails on an empty one.
    if (!flat.vertices.empty()) expectWellFormed(flat);

    const MeshData tooFew = MeshBuilder().cylinder({.segments = 1}).build();
    expectWellFormed(tooFew);
    expectClosed(tooFew);
    // Three sides of two triangles each and one triangle per cap make 8.
    EXPECT_EQ(tooFew.triangleCount(), 3u * 2u + 2u);  // clamped to a triangular prism
}

TEST(MeshBuilder, AppendOffsetsIndicesRecoloursAndKeepsOrientation) {
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const MeshData part = MeshBuilder().box({.size = {1, 1, 1}, .color = red}).build();
    MeshBuilder builder;
    builder.box({.size = {1, 1, 1}, .color = red});
    builder.append(part, glm::translate(glm::mat4(1.0f), {5, 0, 0}), blue);
    // Without a colour argument the part keeps its own red. The scale acts before the translation,
    // so the box stays centred on x = -5, and its negative x factor also tests the winding.
    builder.append(part, glm::scale(glm::translate(glm::mat4(1.0f), {-5, 0, 0}), {-2, 1, 1}));
    const MeshData all = builder.build();
    expectWellFormed(all);
    // The three boxes must stay apart: expectClosed compares positions, and an edge that occurred
    // twice would count as unmatched.
    expectClosed(all);
    EXPECT_EQ(all.vertices.size(), 3 * part.vertices.size());
    EXPECT_NEAR(signedVolume(all), 1.0 + 1.0 + 2.0, 1e-4);
    // The mirrored box is 2 wide, so it spans -6 to -4; the blue one spans 4.5 to 5.5.
    EXPECT_EQ(all.bounds.min, glm::vec3(-6, -0.5f, -0.5f));
    EXPECT_EQ(all.bounds.max, glm::vec3(5.5f, 0.5f, 0.5f));
    const std::size_t n = part.vertices.size();
    // Appended vertices follow in call order, one block of n per box.
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(all.vertices[i].color, red);
        EXPECT_EQ(all.vertices[n + i].color, blue);
        EXPECT_EQ(all.vertices[2 * n + i].color, red);
    }
    // Stretching a turned box skews its faces: the normals must follow (inverse transpose).
    const glm::mat4 skew = glm::scale(glm::mat4(1.0f), {3, 1, 1}) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), {0, 1, 0});
    // A turned face with normal (1, 0, 1) must end up with one along (1, 0, 3); scaling it like a
    // position would give (3, 0, 1), whose cosine to the right one is only 0.6.
    expectWellFormed(MeshBuilder().append(part, skew).build());

    // The builder is left empty for reuse.
    EXPECT_TRUE(builder.data().vertices.empty());
    EXPECT_TRUE(builder.data().bounds.empty());
}

}  // namespace
}  // namespace platform::render
