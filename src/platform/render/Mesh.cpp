/*
 * Turns MeshData into a vertex array with packed vertices and 32-bit indices, then draws it
 * instanced. The constructor sets up attributes 0 to 2 once, and the vertex array remembers them.
 * Per-instance attributes are left to the caller, who learns from bindFor() when they have to be
 * pointed at another buffer.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::render {

namespace {

struct PackedVertex {
    float position[3];
    std::uint32_t normal;  // GL_INT_2_10_10_10_REV
    std::uint8_t color[4];
};
// 12 bytes of position, 4 of normal and 4 of colour; padding would make every uploaded vertex
// larger.
static_assert(sizeof(PackedVertex) == 20);

std::uint32_t packSigned10(float v) {
    // Scales to -511..511 and keeps the low ten bits in two's complement: 1 becomes 0x1ff, -1
    // becomes 0x201. Without the mask, the sign bits of a negative x would overwrite y and z.
    const auto i = static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f));
    return static_cast<std::uint32_t>(i) & 0x3ffu;
}

std::uint8_t packUnorm8(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Mesh::Mesh(const MeshData& data)
    : vao_(GlObject::create(GlKind::VertexArray)),
      vertices_(GlObject::create(GlKind::Buffer)),
      indices_(GlObject::create(GlKind::Buffer)),
      bounds_(data.bounds),
      vertexCount_(data.vertices.size()),
      indexCount_(data.indices.size()) {
    std::vector<PackedVertex> packed;
    packed.reserve(data.vertices.size());
    for (const Vertex& v : data.vertices) {
        PackedVertex p{};
        p.position[0] = v.position.x;
        p.position[1] = v.position.y;
        p.position[2] = v.position.z;
        p.normal = packSigned10(v.normal.x) | (packSigned10(v.normal.y) << 10) |
                   (packSigned10(v.normal.z) << 20);
        for (int i = 0; i < 4; ++i)
            p.color[i] = packUnorm8(v.color[i]);
        packed.push_back(p);
    }

    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute pointers made below.
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    // The packed format requires a size of 4, although the top two bits stay zero; GL_TRUE maps
    // the integers back to -1..1.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, color)));
    glBindVertexArray(0);
}

void Mesh::drawInstanced(int count, int firstInstance) const {
    if (indexCount_ == 0 || count <= 0) return;
    const auto indices = static_cast<GLsizei>(indexCount_);
    if (firstInstance == 0) {
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count);
    } else {
        // Only a non-zero start takes this call, which needs OpenGL 4.2 or ARB_base_instance.
        // firstInstance must not be negative, as it is cast to unsigned.
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, count,
                                            static_cast<GLuint>(firstInstance));
    }
}

bool Mesh::bindFor(std::uint64_t source) const {
    bind();
    // Only the last tag is kept, so alternating between two buffers returns true each time. The
    // field starts at 0, so a tag must be non-zero to be reported as new.
    if (instanceSource_ == source) return false;
    instanceSource_ = source;
    return true;
}

}  // namespace platform::render
