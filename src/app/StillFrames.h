// A frame that would show exactly the picture already on screen is not drawn again. The
// menus stand still most of the time, and a software rasteriser spends some 20 ms of a
// core filling the same pixels each frame. A frame is the same as the one shown when no
// 3D world is in it and Dear ImGui's draw data (vertices, indices, commands with their
// textures and clip rectangles) and the drawable size are unchanged. Whatever may have
// spoiled the picture on screen (the window exposed, resized or restored) or needs a fresh
// back buffer (a screenshot) calls invalidate().
#pragma once

#include <glm/glm.hpp>

#include <vector>

struct ImDrawData;

namespace app {

class StillFrames {
public:
    // True when this frame must be drawn; it then becomes the one on screen.
    bool mustDraw(const ImDrawData& ui, glm::ivec2 drawableSize, bool worldShown);
    void invalidate() { shown_.clear(); }

private:
    std::vector<unsigned char> shown_;
    std::vector<unsigned char> next_;
};

}  // namespace app
