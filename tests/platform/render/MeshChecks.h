// Structural checks shared by the geometry tests.
#pragma once

#include "platform/render/MeshData.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace render_test {

using platform::render::MeshData;

inline glm::vec3 position(const MeshData& m, std::size_t corner) {
    return m.vertices[m.indices[corner]].position;
}

// Indices in range, whole triangles, unit normals that agree with each triangle's
// winding, no degenerate triangles, bounds that match the vertices.
inline void expectWellFormed(const MeshData& m) {
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertices.size());
    platform::render::Aabb box;
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        box.expand(v.position);
    }
    EXPECT_EQ(box.min, m.bounds.min);
    EXPECT_EQ(box.max, m.bounds.max);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 a = position(m, t), b = position(m, t + 1), c = position(m, t + 2);
        const glm::vec3 cross = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(cross), 1e-9f) << "degenerate triangle " << t / 3;
        const glm::vec3 geometric = glm::normalize(cross);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_GT(glm::dot(geometric, m.vertices[m.indices[t + k]].normal), 0.999f)
                << "triangle " << t / 3 << " winds against its normal";
        }
    }
}

// Signed volume by the divergence theorem: positive when all faces point out.
inline double signedVolume(const MeshData& m) {
    double v = 0.0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::dvec3 a = position(m, t), b = position(m, t + 1), c = position(m, t + 2);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Every directed edge is matched by exactly one edge running the other way: the surface
// is closed and consistently wound (positions compared, since flat faces share none).
inline void expectClosed(const MeshData& m) {
    using Key = std::tuple<long, long, long, long, long, long>;
    auto q = [](float f) { return std::lround(f * 1e4f); };
    std::map<Key, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::vec3 a = position(m, t + k), b = position(m, t + (k + 1) % 3);
            edges[{q(a.x), q(a.y), q(a.z), q(b.x), q(b.y), q(b.z)}] += 1;
        }
    }
    int unmatched = 0;
    for (const auto& [e, n] : edges) {
        const auto [ax, ay, az, bx, by, bz] = e;
        const auto it = edges.find({bx, by, bz, ax, ay, az});
        if (n != 1 || it == edges.end() || it->second != 1) ++unmatched;
    }
    EXPECT_EQ(unmatched, 0) << "open or inconsistently wound edges";
}

}  // namespace render_test
