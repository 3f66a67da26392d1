// The UI as a layer of its own over the world. Each frame's Dear ImGui draw data is
// compared with the last one's: while it stays the same (a HUD standing still over a
// moving level), it is drawn into the layer once, and from then on only the screen tiles
// it covers are blended over the world. Under a software rasteriser, drawing the HUD's
// thousands of small blended triangles again every frame was a third of a low-quality
// frame. A UI that is changing (a fill running, a text counting) goes straight on
// screen, as if there were no layer.
//
// The layer is drawn with the blending the UI would get on screen, which leaves it
// premultiplied; putting it over the world then gives the same pixels as drawing the UI
// there. Needs a current GL context for its whole life.
#pragma once

#include "platform/render/ShaderProgram.h"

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

    // Whether the last draw put the layer over the world as it was, without drawing the
    // UI at all.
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
    platform::render::ShaderProgram program_;
    int layerUniform_ = -1;
    unsigned vao_ = 0;
    unsigned vertices_ = 0;
    int vertexCount_ = 0;
    std::vector<unsigned char> last_;
    std::vector<unsigned char> current_;
    std::vector<std::uint8_t> covered_;  // per tile
    std::vector<float> quads_;
    bool layerHolds_ = false;  // the layer holds the UI of `last_`
    bool reused_ = false;
};

}  // namespace app
