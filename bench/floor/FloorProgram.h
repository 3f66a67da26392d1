// The floor the game's drawn frame is held against: what a bare SDL2 + OpenGL 3.3 +
// Dear ImGui program does in a frame, with none of the game's code. 300 lit boxes turn
// and bob in front of a cleared sky (one instanced draw), a HUD of ImGui buttons, a
// counter and a few labels goes over them, and the frame is presented. The world moves
// every frame, so nothing can be served from the last one.
#pragma once

#include <SDL2/SDL.h>

namespace floorprog {

class FloorProgram {
public:
    static constexpr int kBoxes = 300;

    // Opens its own window and GL context (and ImGui context); throws
    // std::runtime_error when it cannot.
    FloorProgram(int width, int height);
    ~FloorProgram();
    FloorProgram(const FloorProgram&) = delete;
    FloorProgram& operator=(const FloorProgram&) = delete;

    // Draws and presents one frame `seconds` into the animation.
    void frame(float seconds);

private:
    void drawBoxes(float seconds);
    void drawHud(float seconds);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vertices_ = 0;
    unsigned instances_ = 0;
    int viewProj_ = -1;
    int width_;
    int height_;
    int frames_ = 0;
};

}  // namespace floorprog
