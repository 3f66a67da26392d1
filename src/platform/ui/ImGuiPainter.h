// The real painter: Dear ImGui's draw lists, with text from a FontAtlas (DejaVu Sans
// baked at a ladder of sizes, so text stays sharp from small labels to big titles).
// Needs a current ImGui context whose atlas is the painter's (ImGui::CreateContext(
// &fonts.imgui()), or useFonts for another one).
#pragma once

#include "platform/ui/FontAtlas.h"
#include "platform/ui/Painter.h"

#include <cstdint>
#include <functional>
#include <memory>

struct ImDrawList;

namespace platform::ui {

class Texture;

class ImGuiPainter : public Painter {
public:
    // The GL texture that holds a texture's pixels (uploading them when needed); 0 when
    // it cannot be had. Without one, sprites are not drawn.
    using TextureResolver = std::function<std::uintptr_t(const std::shared_ptr<const Texture>&)>;

    explicit ImGuiPainter(std::unique_ptr<FontAtlas> fonts);

    // Takes over another atlas (baked for another scale) and makes it the context's;
    // between frames only.
    void useFonts(std::unique_ptr<FontAtlas> fonts);
    FontAtlas& fonts() { return *fonts_; }

    // Paints into the background list of the current ImGui frame.
    void beginFrame();

    void fillRect(const Rect& r, Color c, float radius) override;
    void fillRectGradient(const Rect& r, Color top, Color bottom) override;
    void strokeRect(const Rect& r, Color c, float radius, float thickness) override;
    void fillCircle(glm::vec2 center, float radius, Color c) override;
    void strokeCircle(glm::vec2 center, float radius, Color c, float thickness) override;
    void fillPie(glm::vec2 center, float radius, float from, float to, Color c) override;
    void strokeArc(glm::vec2 center, float radius, float from, float to, Color c,
                   float thickness) override;
    void fillConvex(std::span<const glm::vec2> points, Color c) override;
    void polyline(std::span<const glm::vec2> points, Color c, float thickness,
                  bool closed) override;
    void text(glm::vec2 topLeft, std::string_view text, float size, Color c,
              FontStyle style) override;
    glm::vec2 measureText(std::string_view text, float size, FontStyle style) override;
    void image(const Rect& r, std::uintptr_t texture, Color tint) override;
    void sprite(const Rect& r, const Sprite& sprite, Color tint) override;
    void setTextureResolver(TextureResolver resolver) { resolveTexture_ = std::move(resolver); }
    void pushClip(const Rect& r) override;
    void popClip() override;

private:
    std::unique_ptr<FontAtlas> fonts_;
    ImDrawList* list_ = nullptr;
    TextureResolver resolveTexture_;
};

}  // namespace platform::ui
