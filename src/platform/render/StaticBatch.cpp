/*
 * Each added part is moved into world space and appended to the group its key selects. A group
 * grows two meshes side by side, one to draw and one to cast shadows with. chunks() copies the
 * groups out in key order and passes on the shadow mesh only if a part brought a proxy.
 */
#include "platform/render/StaticBatch.h"

#include "platform/render/MeshBuilder.h"

#include <cmath>
#include <utility>

namespace platform::render {

void StaticBatch::add(const MeshData& mesh, const glm::mat4& model, const StaticPartDef& part) {
    // An empty mesh creates no group and is not counted in parts_.
    if (mesh.vertices.empty()) return;
    int cellX = 0, cellZ = 0;
    if (def_.cellSize > 0.0f) {
        // The centre of the transformed bounds picks the cell, so a part is never split across
        // cells. Floor matters below zero: with cellSize 20, x = -5 gives cell -1, where a plain
        // cast would give 0.
        const glm::vec3 c = mesh.bounds.transformed(model).center();
        cellX = static_cast<int>(std::floor(c.x / def_.cellSize));
        cellZ = static_cast<int>(std::floor(c.z / def_.cellSize));
    }
    Group& group = groups_[{part.minQuality, part.castsShadow, part.ground, cellX, cellZ}];
    auto appendTo = [&](MeshData& into, const MeshData& piece) {
        MeshBuilder builder(std::move(into));
        builder.append(piece, model);
        into = builder.build();
        if (part.tint) {
            // Only the vertices just appended are tinted: with 100 present and 24 added, i runs
            // from 100 to 123.
            for (std::size_t i = into.vertices.size() - piece.vertices.size();
                 i < into.vertices.size(); ++i) {
                into.vertices[i].color *= *part.tint;
            }
        }
    };
    appendTo(group.mesh, mesh);
    if (part.castsShadow) {
        // Parts without a proxy go in as well, because a later part may bring one and the shadow
        // mesh must then stand for the whole group.
        appendTo(group.shadow, part.shadowProxy != nullptr ? *part.shadowProxy : mesh);
        group.proxied = group.proxied || part.shadowProxy != nullptr;
    }
    ++parts_;
}

std::size_t StaticBatch::vertexCount() const {
    std::size_t n = 0;
    for (const auto& [key, group] : groups_)
        n += group.mesh.vertices.size();
    return n;
}

Aabb StaticBatch::bounds() const {
    Aabb box;
    for (const auto& [key, group] : groups_)
        box.merge(group.mesh.bounds);
    return box;
}

std::vector<StaticChunk> StaticBatch::chunks() const {
    std::vector<StaticChunk> out;
    out.reserve(groups_.size());
    for (const auto& [key, group] : groups_) {
        out.push_back({group.mesh, std::get<0>(key), std::get<1>(key),
                       group.proxied ? group.shadow : MeshData{}, std::get<2>(key)});
    }
    return out;
}

}  // namespace platform::render
