/*
 * Checks how separate meshes are merged into chunks ready for drawing. Parts go in through add()
 * with a model matrix and optional settings, and chunks() then returns the merged geometry, split
 * by cell, quality level and shadow casting. The expected values come from the source meshes:
 * vertex counts, transformed bounds, signed volume and colours. A batch stays open after chunks(),
 * so more parts can be added and the chunks fetched again.
 */
#include "platform/render/StaticBatch.h"

#include "platform/render/MeshBuilder.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform::render {
namespace {

using render_test::expectWellFormed;
using render_test::signedVolume;

// Places a part on the ground plane; height stays at zero.
glm::mat4 at(float x, float z) {
    return glm::translate(glm::mat4(1.0f), {x, 0.0f, z});
}

TEST(StaticBatch, MergesPartsIntoWorldSpaceWithCountsAndBounds) {
    const MeshData box = MeshBuilder().box({.size = {1, 2, 1}, .center = {0, 1, 0}}).build();
    const MeshData cone = MeshBuilder().cone({.radius = 0.5f, .height = 1, .segments = 6}).build();
    StaticBatch batch;
    batch.add(box, at(10, 0));
    batch.add(cone, at(-4, 3));
    // The negative x scale turns the triangles inside out, so merging has to reverse their winding
    // to keep the faces pointing outwards.
    batch.add(box, glm::scale(at(0, -7), {-1, 1, 1}));  // mirrored
    batch.add(MeshData{}, at(0, 0));                    // nothing to add
    EXPECT_EQ(batch.partCount(), 3u);
    EXPECT_EQ(batch.vertexCount(), 2 * box.vertices.size() + cone.vertices.size());

    const Aabb bounds = batch.bounds();
    // The mirrored box can use the plain translation here, because it is symmetric about x = 0 and
    // mirroring leaves its bounds unchanged.
    const Aabb expected =
        unite(unite(box.bounds.transformed(at(10, 0)), cone.bounds.transformed(at(-4, 3))),
              box.bounds.transformed(at(0, -7)));
    EXPECT_EQ(bounds.min, expected.min);
    EXPECT_EQ(bounds.max, expected.max);
    // The box centred at x = 10 reaches half its width further, to 10.5; likewise the one at z =
    // -7 reaches -7.5.
    EXPECT_EQ(bounds.max.x, 10.5f);
    EXPECT_EQ(bounds.min.z, -7.5f);

    const std::vector<StaticChunk> chunks = batch.chunks();
    ASSERT_EQ(chunks.size(), 1u);  // no cells, one kind of part
    const MeshData& merged = chunks[0].mesh;
    expectWellFormed(merged);
    render_test::expectClosed(merged);
    // Volume is signed, so a mirrored part with the wrong winding would subtract its 2 units
    // instead of adding them: the boxes would cancel out rather than give 4.
    EXPECT_NEAR(signedVolume(merged), signedVolume(box) * 2 + signedVolume(cone), 1e-4);
    EXPECT_EQ(merged.bounds.min, bounds.min);
    EXPECT_EQ(merged.bounds.max, bounds.max);
}

TEST(StaticBatch, SplitsByQualityShadowAndCell) {
    const MeshData box = MeshBuilder().box({}).build();
    StaticBatch batch({.cellSize = 10.0f});
    batch.add(box, at(1, 1));
    batch.add(box, at(8, 9));                          // same cell
    batch.add(box, at(12, 1));                         // next cell along x
    // Cells must be found by rounding down. Rounding towards zero would put -1 / 10 into cell 0
    // with the first two boxes and leave four chunks.
    batch.add(box, at(-1, 1));                         // the cell below zero
    batch.add(box, at(2, 2), {.minQuality = 1});       // detail
    batch.add(box, at(3, 3), {.castsShadow = false});  // decal
    const std::vector<StaticChunk> chunks = batch.chunks();
    ASSERT_EQ(chunks.size(), 5u);
    std::size_t vertices = 0;
    int detail = 0, decals = 0, twoParts = 0;
    for (const StaticChunk& c : chunks) {
        expectWellFormed(c.mesh);
        vertices += c.mesh.vertices.size();
        detail += c.minQuality == 1;
        decals += !c.castsShadow;
        twoParts += c.mesh.vertices.size() == 2 * box.vertices.size();
    }
    // All six boxes are accounted for, so splitting neither loses nor repeats a part.
    EXPECT_EQ(vertices, 6 * box.vertices.size());
    EXPECT_EQ(detail, 1);
    EXPECT_EQ(decals, 1);
    EXPECT_EQ(twoParts, 1);
}

TEST(StaticBatch, ShadowProxiesReplaceOrDropAPartInTheShadowMeshOnly) {
    const MeshData box = MeshBuilder().box({}).build();
    const MeshData detailed = MeshBuilder().sphere({.segments = 12, .rings = 8}).build();
    const MeshData none;
    StaticBatch batch;
    batch.add(box, at(0, 0));
    // An empty shadow mesh means that the visible mesh casts the shadow itself, which avoids a
    // second copy while no part has a proxy.
    EXPECT_TRUE(batch.chunks().at(0).shadowMesh.vertices.empty());  // no proxy: the mesh

    batch.add(detailed, at(5, 0), {.shadowProxy = &box});
    // A proxy without vertices differs from having no proxy: the part stays visible but adds
    // nothing to the shadow.
    batch.add(detailed, at(9, 0), {.shadowProxy = &none});
    const StaticChunk chunk = batch.chunks().at(0);
    EXPECT_EQ(chunk.mesh.vertices.size(), box.vertices.size() + 2 * detailed.vertices.size());
    // One box is the first part, now copied in as itself because the chunk needs a separate shadow
    // mesh; the other is the proxy at x = 5.
    ASSERT_EQ(chunk.shadowMesh.vertices.size(), 2 * box.vertices.size());
    expectWellFormed(chunk.shadowMesh);
    EXPECT_EQ(chunk.shadowMesh.bounds.max.x, 5.5f);  // the stand-in, moved to the part
}

TEST(StaticBatch, TintMultipliesThePartsColours) {
    const MeshData box = MeshBuilder().box({.color = {0.5f, 1, 1, 1}}).build();
    StaticBatch batch;
    batch.add(box, at(0, 0));
    batch.add(box, at(3, 0), {.tint = glm::vec4(1, 0.5f, 0, 1)});
    const MeshData merged = batch.chunks().at(0).mesh;
    // Parts are appended in the order added, so vertex n is the first one of the tinted box.
    const std::size_t n = box.vertices.size();
    EXPECT_EQ(merged.vertices[0].color, glm::vec4(0.5f, 1, 1, 1));
    // Multiplied per channel: 0.5 * 1, 1 * 0.5, 1 * 0 and 1 * 1.
    EXPECT_EQ(merged.vertices[n].color, glm::vec4(0.5f, 0.5f, 0, 1));
}

}  // namespace
}  // namespace platform::render
