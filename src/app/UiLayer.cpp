/*
 * Draws the UI straight to the window while it changes, and from a cached texture once it repeats.
 * draw() sizes the layer, compares the frame's key with the last one and, on a match, fills the
 * texture if it does not hold this UI yet, then blends it over the world. Only tiles that UI
 * triangles may touch are blended; coverTiles() works them out when the layer is filled, and the
 * quads stay valid as long as the layer does. layerHolds_ ties these together: a changed UI or a
 * new size clears it. The methods need the window's GL context to be current.
 */
#include "app/UiLayer.h"

#include "app/DrawDataKey.h"

#include "platform/core/Log.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace app {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;  // clip space
void main() {
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uLayer;
out vec4 fragColor;
void main() {
    // The layer is the window's size: a plain load of the pixel's own texel, where a
    // filtered sample costs the software rasteriser several times as much (at 1920x1080
    // the HUD's tiles are a quarter of the window).
    fragColor = texelFetch(uLayer, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace

UiLayer::UiLayer() : program_("ui layer", kVertex, kFragment) {
    layerUniform_ = program_.uniform("uLayer");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this call, so coverTiles() can refill
    // vertices_ later without binding the array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

UiLayer::~UiLayer() {
    // GL ignores the name 0, so this also works for a layer that resize() never gave a texture or
    // framebuffer.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

bool UiLayer::sameAsLast(const ImDrawData& data) {
    current_.clear();
    if (appendDrawDataKey(data, current_) && current_ == last_) return true;
    // The new key becomes the reference at once, so a UI has to come twice in a row to match.
    // Swapping keeps both buffers' memory for the next frame.
    last_.swap(current_);
    return false;
}

void UiLayer::resize(glm::ivec2 size) {
    if (size == size_ && texture_ != 0) return;
    size_ = size;
    if (texture_ == 0) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Texels land exactly on the pixels they came from.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("UI layer framebuffer incomplete");
    last_.clear();  // nothing drawn into the new texture yet
    layerHolds_ = false;
}

void UiLayer::render(ImDrawData* data) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
    // A scissor rectangle left enabled would also limit glClear and leave old pixels around it.
    glDisable(GL_SCISSOR_TEST);
    // Fully transparent, so that pixels without UI let the world through when the layer is
    // blended.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void UiLayer::coverTiles(const ImDrawData& data) {
    // Rounded up so that a partial tile at the edge counts: if kTile were 64, a width of 1000
    // would give 1063 / 64 = 16 columns.
    const int columns = (size_.x + kTile - 1) / kTile;
    const int rows = (size_.y + kTile - 1) / kTile;
    covered_.assign(static_cast<std::size_t>(columns * rows), 0);
    const ImVec2 scale = data.FramebufferScale;
    const ImVec2 origin = data.DisplayPos;
    // Pixel rows count from the bottom, as GL's do.
    auto mark = [&](float x0, float y0, float x1, float y1) {
        const int c0 = std::clamp(static_cast<int>(x0) / kTile, 0, columns - 1);
        const int c1 = std::clamp(static_cast<int>(std::ceil(x1)) / kTile, 0, columns - 1);
        // ImGui's y grows downwards, so the lower edge y1 gives the lowest row. With a height of
        // 600 and tiles of 64, y from 10 to 70 gives rows 530 / 64 = 8 to 590 / 64 = 9.
        const int r0 = std::clamp((size_.y - static_cast<int>(std::ceil(y1))) / kTile, 0, rows - 1);
        const int r1 = std::clamp((size_.y - static_cast<int>(y0)) / kTile, 0, rows - 1);
        for (int r = r0; r <= r1; ++r)
            std::fill_n(covered_.begin() + r * columns + c0, c1 - c0 + 1, 1);
    };
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // The clip rectangle takes the same way to pixels as the vertices below, so the two
            // can be intersected.
            const float cx0 = (cmd.ClipRect.x - origin.x) * scale.x;
            const float cy0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float cx1 = (cmd.ClipRect.z - origin.x) * scale.x;
            const float cy1 = (cmd.ClipRect.w - origin.y) * scale.y;
            for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
                // Starts inside out, so the first vertex sets all four bounds.
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (unsigned k = 0; k < 3; ++k) {
                    const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e + k)])];
                    const float x = (v.pos.x - origin.x) * scale.x;
                    const float y = (v.pos.y - origin.y) * scale.y;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
                // Cut to the clip rectangle: a triangle scrolled out of view ends up empty and
                // marks no tile. The bounding box may mark tiles the triangle itself misses, which
                // costs some blending but loses no pixel.
                x0 = std::max(x0, cx0);
                y0 = std::max(y0, cy0);
                x1 = std::min(x1, cx1);
                y1 = std::min(y1, cy1);
                if (x0 < x1 && y0 < y1) mark(x0, y0, x1, y1);
            }
        }
    }
    // One quad per run of covered tiles in a row.
    quads_.clear();
    // The last column and row can reach past the window, so corners are cut to its size before
    // 0..size becomes -1..1: x = 480 of 1920 gives -0.5.
    auto corner = [&](int px, int py) {
        const float x = static_cast<float>(std::min(px, size_.x));
        const float y = static_cast<float>(std::min(py, size_.y));
        quads_.insert(quads_.end(), {x / static_cast<float>(size_.x) * 2.0f - 1.0f,
                                     y / static_cast<float>(size_.y) * 2.0f - 1.0f});
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns;) {
            if (!covered_[static_cast<std::size_t>(r * columns + c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && covered_[static_cast<std::size_t>(r * columns + c)])
                ++c;
            // c is now one past the run: covered tiles 2, 3 and 4 give start = 2 and c = 5, hence
            // a single quad of two triangles.
            const int x0 = start * kTile, x1 = c * kTile, y0 = r * kTile, y1 = (r + 1) * kTile;
            corner(x0, y0);
            corner(x1, y0);
            corner(x1, y1);
            corner(x0, y0);
            corner(x1, y1);
            corner(x0, y1);
        }
    }
    // Two floats make a vertex, so one quad adds 12 floats and counts as 6 vertices.
    vertexCount_ = static_cast<int>(quads_.size() / 2);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(float)),
                 quads_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void UiLayer::composite() const {
    if (vertexCount_ == 0) return;
    glViewport(0, 0, size_.x, size_.y);
    // State is set in full because drawing the world may have left any of it otherwise; blending
    // is switched off again at the end and the rest stays as set here.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Blending onto a transparent layer has already multiplied the colours by their alpha, so the
    // source factor is one; multiplying again would darken translucent parts.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform1i(layerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

void UiLayer::draw(ImDrawData* data) {
    reused_ = false;
    // An empty frame leaves the key and the layer alone, so the same UI coming back afterwards can
    // still use them.
    if (!data || data->CmdListsCount == 0) return;
    const glm::ivec2 size(static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x),
                          static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y));
    if (size.x <= 0 || size.y <= 0) return;
    resize(size);
    if (!sameAsLast(*data)) {
        // A UI that is changing goes straight on screen, at no more than it cost before.
        layerHolds_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ImGui_ImplOpenGL3_RenderDrawData(data);
        return;
    }
    // Standing still: into the layer once, then only put over the world.
    reused_ = layerHolds_;
    // Of three equal frames the first goes to the window, the second fills the layer and the third
    // only composites, so reused_ is true from the third on.
    if (!layerHolds_) {
        render(data);
        coverTiles(*data);
        layerHolds_ = true;
    }
    // When the layer is reused nothing here binds a framebuffer, so the window's has to be bound
    // when draw() is called.
    composite();
}

}  // namespace app
