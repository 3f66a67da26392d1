// The UI as a layer of its own over the world. Each frame's Dear ImGui draw data is
// compared with the last one's: while it stays the same (a HUD standing still over a
// moving level), the layer is not drawn again and only the screen tiles it covers are
// blended over the world. Under a software rasteriser, drawing the HUD's thousands of
// small blended triangles again every frame was a third of a low-quality frame.
//
// A UI that changed is drawn into the layer with the blending it would get on screen,
// which leaves the layer premultiplied; putting it over the world then gives the same
// pixels as drawing it there. Needs a current GL context for its whole life.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace app {

class UiLayer {
public:
    UiLayer();
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    // Puts this frame's UI over the current contents of the window's framebuffer.
    void draw(ImDrawData* data);

    // Whether the last draw reused the layer as it was.
    bool reusedLast() const { return reused_; }

private:
    static constexpr int kTile = 32;  // pixels

    bool sameAsLast(const ImDrawData& data);
    void resize(glm::ivec2 size);
    void render(ImDrawData* data);
    void coverTiles(const ImDrawData& data);
    void composite() const;

    glm::ivec2 size_{0};
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    unsigned program_ = 0;
    int layerUniform_ = -1;
    unsigned vao_ = 0;
    unsigned vertices_ = 0;
    int vertexCount_ = 0;
    std::vector<unsigned char> last_;
    std::vector<unsigned char> current_;
    std::vector<std::uint8_t> covered_;  // per tile
    std::vector<float> quads_;
    bool reused_ = false;
};

}  // namespace app
