// A mesh on the GPU (vertex array, vertex and index buffers), made from MeshData.
// Vertices are packed to 20 bytes (float position, 10:10:10 normal, 8-bit colour).
#pragma once

#include "platform/render/Aabb.h"
#include "platform/render/GlObject.h"
#include "platform/render/MeshData.h"

#include <cstddef>
#include <cstdint>

namespace platform::render {

class Mesh {
public:
    explicit Mesh(const MeshData& data);

    // Draws `count` instances from `firstInstance` on; the vertex array must be bound and
    // the per-instance attributes set up by the caller (the Renderer does both).
    void bind() const { glBindVertexArray(vao_.id()); }
    void drawInstanced(int count, int firstInstance = 0) const;

    // Binds the vertex array for per-instance attributes kept in the buffer tagged `source`;
    // true the first time, when the caller must point those attributes at it.
    bool bindFor(std::uint64_t source) const;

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
    // Which instance buffer the vertex array's per-instance attributes point into.
    mutable std::uint64_t instanceSource_ = 0;
};

}  // namespace platform::render
