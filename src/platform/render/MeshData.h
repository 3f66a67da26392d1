// Geometry on the CPU side: what the builders produce and a GPU Mesh is made from.
#pragma once

#include "platform/render/Aabb.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace platform::render {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

// Triangles, counter-clockwise seen from the front. bounds covers every vertex.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    Aabb bounds;

    std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace platform::render
