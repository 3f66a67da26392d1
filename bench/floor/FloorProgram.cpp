/*
 * Sets up one window with its GL and ImGui contexts, then redraws a whole animated scene on each
 * call to frame(). The constructor uploads the cube mesh once and records the vertex layout in
 * vao_; drawBoxes() refills the instance buffer every frame and draws all the boxes in one call.
 * drawHud() must run after it, since the overlay is painted on the same back buffer, and the swap
 * comes last. Positions and angles depend only on the time passed in, while frames_ feeds only the
 * HUD counter.
 */
#include "FloorProgram.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace floorprog {
namespace {

// A mat4 attribute takes four locations, so iModel fills 2 to 5 and iColor starts at 6.
// mat3(iModel) is enough for normals because the turning boxes are scaled evenly, and the flat
// ground has axis-aligned normals whose direction its uneven scale keeps.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec3 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vColor;
void main() {
    vNormal = mat3(iModel) * aNormal;
    vColor = iColor;
    gl_Position = uViewProj * iModel * vec4(aPosition, 1.0);
}
)";

// The normal arrives with the model's scale in it, hence the normalize. The weights add up to 1: a
// face square to the light shows its full colour, one turned away keeps 0.35 of it.
constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
out vec4 fragColor;
void main() {
    vec3 toLight = normalize(vec3(0.4, 1.0, 0.3));
    float diffuse = max(dot(normalize(vNormal), toLight), 0.0);
    fragColor = vec4(vColor * (0.35 + 0.65 * diffuse), 1.0);
}
)";

// The caller owns the returned shader; a failed compile throws instead of returning.
unsigned compile(GLenum kind, const char* source) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) throw std::runtime_error("floor program: a shader does not compile");
    return shader;
}

// A unit cube, flat normals per face: 36 vertices of position and normal.
std::vector<float> cube() {
    std::vector<float> v;
    const std::array<glm::vec3, 6> normals = {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
                                              glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                                              glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
    for (const glm::vec3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero: faces along y take x, the others take y.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 w = glm::cross(n, u);
        // Because w is n cross u, these corners run counter-clockwise seen from outside, which
        // back-face culling relies on. For n = (0,0,1), u is (0,1,0) and w is (-1,0,0), so the
        // first corner is (1,-1,1), halved to (0.5,-0.5,0.5).
        const glm::vec3 corners[4] = {n - u - w, n + u - w, n + u + w, n - u + w};
        // Two triangles share the diagonal from corner 0 to corner 2; six faces of six vertices
        // give the 36 that the draw call names.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            const glm::vec3 p = corners[i] * 0.5f;
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
    }
    return v;
}

// Uploaded as raw bytes, so the attribute setup in the constructor must change along with these
// fields.
struct Instance {
    glm::mat4 model;
    glm::vec3 color;
};

}  // namespace

FloorProgram::FloorProgram(int width, int height) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("floor program: no video: ") + SDL_GetError());
    // Context attributes take effect only if set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window_ = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) throw std::runtime_error(std::string("floor program: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) throw std::runtime_error(std::string("floor program: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    // No waiting for vertical sync, which would otherwise cap the frame rate at the display's.
    SDL_GL_SetSwapInterval(0);

    const unsigned vs = compile(GL_VERTEX_SHADER, kVertex);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    viewProj_ = glGetUniformLocation(program_, "uViewProj");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    const std::vector<float> mesh = cube();
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(float)), mesh.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &instances_);
    // Attributes 0 and 1 keep reading vertices_, since each pointer call stored the buffer bound
    // at that moment; the ones below take instances_.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // One vec4 column per location: column 2 goes to location 4 at byte 32. The divisor of 1
    // advances it once per box instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(c * sizeof(glm::vec4)));
        glVertexAttribDivisor(2 + c, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Without an ini file no saved window layout is read or written, so runs don't influence each
    // other.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

// Goes in reverse: the ImGui backends before their context, and the GL objects while the GL
// context still exists.
FloorProgram::~FloorProgram() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FloorProgram::drawBoxes(float t) {
    // A 20 x 15 field of boxes of several sizes, each turning and bobbing on its own.
    std::vector<Instance> boxes;
    boxes.reserve(kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        // Columns run from -28.5 to 28.5, centred on x = 0, and rows go back from z = -4 to -46.
        // Box 45 is column 5 of row 2: x = -13.5, z = -10.
        const float x = static_cast<float>(i % 20) * 3.0f - 28.5f;
        const float z = -static_cast<float>(i / 20) * 3.0f - 4.0f;
        const float size = 0.8f + static_cast<float>(i % 4) * 0.35f;
        glm::mat4 m =
            glm::translate(glm::mat4(1.0f), {x, 0.5f + 0.4f * std::sin(t * 1.7f + float(i)), z});
        // The last factor applies first, so a box is scaled, turned about its own centre and then
        // moved into place. Turning rates run from 0.5 to 1.4 radians per second.
        m = glm::rotate(m, t * (0.5f + float(i % 7) * 0.15f), glm::vec3(0.3f, 1.0f, 0.2f));
        m = glm::scale(m, glm::vec3(size));
        boxes.push_back({m,
                         {0.35f + 0.08f * float(i % 8), 0.45f + 0.05f * float(i % 5),
                          0.8f - 0.07f * float(i % 6)}});
    }
    // The ground: one more, very flat box.
    boxes.push_back(
        {glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.6f, -24}), glm::vec3(80, 0.2f, 60)),
         {0.45f, 0.55f, 0.45f}});

    glViewport(0, 0, width_, height_);
    glClearColor(0.62f, 0.78f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(program_);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    // The eye swings 6 units to either side, once in about 31 seconds, while looking at a fixed
    // point.
    const glm::mat4 viewProj = glm::perspective(glm::radians(58.0f), aspect, 0.1f, 250.0f) *
                               glm::lookAt(glm::vec3(6.0f * std::sin(t * 0.2f), 7.0f, 8.0f),
                                           glm::vec3(0, 0, -20), glm::vec3(0, 1, 0));
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Allocating fresh storage each frame lets the driver avoid waiting for a draw that still
    // reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxes.size() * sizeof(Instance)),
                 boxes.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 36, static_cast<GLsizei>(boxes.size()));
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void FloorProgram::drawHud(float t) {
    // About what the game's HUD shows: a counter, a title, round buttons at the corners,
    // pedals and arrows at the bottom.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImDrawList* d = ImGui::GetBackgroundDrawList();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The HUD is laid out for a height of 720 and scaled from there: at 1080, s is 1.5 and a
    // radius of 42 becomes 63.
    const float s = h / 720.0f;
    // The corner radius of 37 is half the height of 74, giving fully round ends.
    d->AddRectFilled({24 * s, 22 * s}, {254 * s, 96 * s}, IM_COL32(30, 36, 56, 216), 37 * s);
    // Cycles through 0 to 3, so the text differs from one frame to the next.
    d->AddText(nullptr, 36 * s, {96 * s, 40 * s}, IM_COL32_WHITE,
               std::to_string(frames_ % 4).c_str());
    d->AddText(nullptr, 34 * s, {w * 0.5f - 160 * s, 28 * s}, IM_COL32_WHITE,
               "LEVEL 12  SHOPPING MALL");
    for (float x : {w - 70 * s, w - 172 * s})
        d->AddCircleFilled({x, 64 * s}, 42 * s, IM_COL32(255, 140, 40, 255));
    for (float x : {115 * s, 290 * s})
        d->AddCircleFilled({x, h - 115 * s}, 75 * s, IM_COL32(60, 130, 250, 255));
    d->AddRectFilled({w - 180 * s, h - 280 * s}, {w - 40 * s, h - 40 * s},
                     IM_COL32(60, 200, 90, 255), 26 * s);
    d->AddRectFilled({w - 345 * s, h - 210 * s}, {w - 205 * s, h - 40 * s},
                     IM_COL32(230, 70, 60, 255), 26 * s);
    ImGui::SetNextWindowPos({w * 0.5f - 120 * s, h - 120 * s});
    ImGui::Begin("gear", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("speed %.1f km/h", 12.0 + 3.0 * std::sin(t));
    ImGui::Button("P");
    ImGui::SameLine();
    ImGui::Button("D");
    ImGui::SameLine();
    ImGui::Button("R");
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void FloorProgram::frame(float seconds) {
    SDL_Event e;
    // Drains the whole queue before drawing, so ImGui sees this frame's input; a quit event does
    // not stop anything here.
    while (SDL_PollEvent(&e))
        ImGui_ImplSDL2_ProcessEvent(&e);
    drawBoxes(seconds);
    drawHud(seconds);
    SDL_GL_SwapWindow(window_);
    // Counted after the swap, so the first frame shows 0.
    ++frames_;
}

}  // namespace floorprog
