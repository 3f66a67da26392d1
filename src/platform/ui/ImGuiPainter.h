// The real painter: Dear ImGui's draw lists, DejaVu Sans baked at several sizes
// so text stays sharp from small labels to big titles. Needs a current ImGui
// context; create it after ImGui::CreateContext and before the first frame.
#pragma once

#include "platform/ui/Painter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace platform::ui {

class Texture;

class ImGuiPainter : public Painter {
public:
    // The GL texture that holds a texture's pixels (uploading them when needed); 0 when
    // it cannot be had. Without one, sprites are not drawn.
    using TextureResolver = std::function<std::uintptr_t(const std::shared_ptr<const Texture>&)>;

    // Loads the fonts into the current context's atlas. Throws std::runtime_error
    // with a clear text when the font files are missing.
    explicit ImGuiPainter(
        const std::filesystem::path& fontDir = "/usr/share/fonts/truetype/dejavu");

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
    ImFont* font(float size, FontStyle style) const;
    struct Baked {
        float size;
        ImFont* regular;
        ImFont* bold;
    };
    std::vector<Baked> fonts_;
    ImDrawList* list_ = nullptr;
    TextureResolver resolveTexture_;
};

}  // namespace platform::ui
