// A mesh on the GPU (vertex array, vertex and index buffers), made from MeshData.
// Vertices are packed to 20 bytes (float position, 10:10:10 normal, 8-bit colour).
#pragma once

#include "platform/render/Aabb.h"
#include "platform/render/GlObject.h"
#include "platform/render/MeshData.h"

#include <cstddef>

namespace platform::render {

class Mesh {
public:
    explicit Mesh(const MeshData& data);

    // Draws `count` instances; the vertex array must be bound (bind()) and the per-instance
    // attributes set up by the caller (the Renderer does both).
    void bind() const { glBindVertexArray(vao_.id()); }
    void drawInstanced(int count) const;

    const Aabb& bounds() const { return bounds_; }
    std::size_t vertexCount() const { return vertexCount_; }
    std::size_t indexCount() const { return indexCount_; }

private:
    GlObject vao_;
    GlObject vertices_;
    GlObject indices_;
    Aabb bounds_;
    std::size_t vertexCount_ = 0;
    std::size_t indexCount_ = 0;
};

}  // namespace platform::render
