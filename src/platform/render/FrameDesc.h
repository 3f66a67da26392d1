// Everything the renderer needs to draw one frame. Plain data, filled by the game each
// frame; nothing here owns GPU objects.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <span>

namespace platform::render {

class Mesh;

// What the frame is seen through (named apart from the scene's Camera component).
struct CameraView {
    glm::mat4 view{1.0f};
    float fovY = glm::radians(60.0f);  // vertical, radians
    float nearClip = 0.1f;
    // Nothing beyond this distance is drawn; at medium quality and up, objects fade into
    // the horizon before they reach it.
    float farClip = 200.0f;
};

struct DirectionalLight {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));  // travel direction
    glm::vec3 color{0.88f, 0.84f, 0.76f};
    glm::vec3 ambient{0.5f, 0.53f, 0.6f};
};

struct SkyGradient {
    glm::vec3 zenith{0.24f, 0.52f, 0.92f};
    glm::vec3 horizon{0.78f, 0.88f, 0.97f};
    glm::vec3 ground{0.55f, 0.62f, 0.55f};
};

struct DrawItem {
    const Mesh* mesh = nullptr;  // null items are skipped
    glm::mat4 model{1.0f};
    // Multiplies the vertex colour; alpha below 1 draws the item blended, after the
    // opaque scene.
    glm::vec4 tint{1.0f};
    int minQuality = 0;  // skipped below this quality level
    bool castsShadow = true;
    // Drawn into the shadow map instead of `mesh` when set: a coarse stand-in costs far
    // fewer triangles and casts the same shadow.
    const Mesh* shadowMesh = nullptr;
    // Flat, facing up, at the ground's height (the lot, its paint, the grass round it).
    // At quality 2 it takes its shadows from the casters flattened onto it along the
    // light rather than from the shadow map: the map's sample in every ground pixel was
    // most of what the high level cost.
    bool ground = false;
};

struct FrameDesc {
    glm::ivec2 viewport{1280, 720};  // drawable size in pixels
    CameraView camera;
    DirectionalLight light;
    SkyGradient sky;
    // Only read during render(); the caller keeps the storage.
    std::span<const DrawItem> items = {};
};

}  // namespace platform::render
