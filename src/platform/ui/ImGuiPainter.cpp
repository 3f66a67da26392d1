/*
 * Carries out the Painter calls by appending to ImGui's background draw list, with fonts from the
 * atlas it owns. beginFrame has to run in each ImGui frame before the first drawing call, because
 * the list pointer it fetches is null at first and belongs to that frame. measureText needs only
 * the atlas. Shapes appear in the order they were added, and clips nest around them.
 */
#include "platform/ui/ImGuiPainter.h"

#include "platform/ui/Sprite.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {
namespace {

ImU32 u32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)));
}
ImVec2 v(glm::vec2 p) {
    return ImVec2(p.x, p.y);
}

}  // namespace

ImGuiPainter::ImGuiPainter(std::unique_ptr<FontAtlas> fonts) {
    useFonts(std::move(fonts));
    // Circles and round corners within three quarters of a pixel of the true curve:
    // with the anti-aliased edge it looks the same, with a third fewer triangles than
    // ImGui's default for the HUD's big round buttons.
    ImGui::GetStyle().CircleTessellationMaxError = 0.75f;
}

// The context is pointed at the new atlas before the assignment at the end destroys the old one,
// so it is not left with a dangling pointer. The move comes last also because the lines above
// still read the parameter.
void ImGuiPainter::useFonts(std::unique_ptr<FontAtlas> fonts) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts = &fonts->imgui();
    // At scale 1 this asks for 24 pixels and gets the 30 pixel font: 22 falls short of 95 percent
    // of 24, which is 22.8.
    io.FontDefault = fonts->font(24.0f * fonts->scale(), FontStyle::Regular, {});
    fonts_ = std::move(fonts);
}

void ImGuiPainter::beginFrame() {
    list_ = ImGui::GetBackgroundDrawList();
}

void ImGuiPainter::fillRect(const Rect& r, Color c, float radius) {
    list_->AddRectFilled(v(r.min), v(r.max), u32(c), radius);
}

// ImGui takes the corners clockwise from the top left, hence top twice and then bottom twice.
void ImGuiPainter::fillRectGradient(const Rect& r, Color top, Color bottom) {
    list_->AddRectFilledMultiColor(v(r.min), v(r.max), u32(top), u32(top), u32(bottom),
                                   u32(bottom));
}

void ImGuiPainter::strokeRect(const Rect& r, Color c, float radius, float thickness) {
    list_->AddRect(v(r.min), v(r.max), u32(c), radius, 0, thickness);
}

// A segment count of 0 lets ImGui choose it from the radius and the tessellation error set in the
// constructor.
void ImGuiPainter::fillCircle(glm::vec2 center, float radius, Color c) {
    list_->AddCircleFilled(v(center), radius, u32(c), 0);
}

void ImGuiPainter::strokeCircle(glm::vec2 center, float radius, Color c, float thickness) {
    list_->AddCircle(v(center), radius, u32(c), 0, thickness);
}

// A sector of more than half a turn is not convex, so it cannot be filled in one go. A span of
// 3.93 radians becomes pieces of 1.57, 1.57 and 0.79; a span that is empty or negative draws
// nothing.
void ImGuiPainter::fillPie(glm::vec2 center, float radius, float from, float to, Color c) {
    // Convex pieces of at most a quarter turn each.
    const float step = 1.5707963f;
    for (float a = from; a < to; a += step) {
        const float b = std::min(a + step, to);
        list_->PathLineTo(v(center));
        list_->PathArcTo(v(center), radius, a, b);
        list_->PathFillConvex(u32(c));
    }
}

void ImGuiPainter::strokeArc(glm::vec2 center, float radius, float from, float to, Color c,
                             float thickness) {
    list_->PathArcTo(v(center), radius, from, to);
    // Without the closed flag the two ends stay unconnected.
    list_->PathStroke(u32(c), 0, thickness);
}

void ImGuiPainter::fillConvex(std::span<const glm::vec2> points, Color c) {
    std::vector<ImVec2> pts;
    pts.reserve(points.size());
    for (auto p : points)
        pts.push_back(v(p));
    list_->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), u32(c));
}

void ImGuiPainter::polyline(std::span<const glm::vec2> points, Color c, float thickness,
                            bool closed) {
    std::vector<ImVec2> pts;
    pts.reserve(points.size());
    for (auto p : points)
        pts.push_back(v(p));
    // ImGui adds no round caps or joints of its own. The dots below, half the thickness in radius,
    // also sit on the end points, so an open line reaches that much further at both ends.
    list_->AddPolyline(pts.data(), static_cast<int>(pts.size()), u32(c),
                       closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
    // Round the joints a little so thick strokes do not look broken.
    for (auto p : pts)
        list_->AddCircleFilled(p, thickness * 0.5f, u32(c), 8);
}

void ImGuiPainter::text(glm::vec2 topLeft, std::string_view text, float size, Color c,
                        FontStyle style) {
    // The glyphs are scaled from the chosen baked size to the requested one. The end pointer is
    // passed because a string_view need not end in a zero.
    list_->AddText(fonts_->font(size, style, text), size, v(topLeft), u32(c), text.data(),
                   text.data() + text.size());
}

glm::vec2 ImGuiPainter::measureText(std::string_view text, float size, FontStyle style) {
    // The font is chosen as in text(), so the measured size matches what gets drawn. The huge
    // width and the zero mean no cut-off and no wrapping.
    const ImVec2 e = fonts_->font(size, style, text)
                         ->CalcTextSizeA(size, 1e9f, 0.0f, text.data(), text.data() + text.size());
    return {e.x, e.y};
}

void ImGuiPainter::image(const Rect& r, std::uintptr_t texture, Color tint) {
    list_->AddImage(reinterpret_cast<ImTextureID>(texture), v(r.min), v(r.max), ImVec2(0, 0),
                    ImVec2(1, 1), u32(tint));
}

void ImGuiPainter::sprite(const Rect& r, const Sprite& sprite, Color tint) {
    if (!resolveTexture_ || !sprite.texture) return;
    const std::uintptr_t id = resolveTexture_(sprite.texture);
    if (!id) return;
    const glm::vec2 size(static_cast<float>(sprite.texture->width()),
                         static_cast<float>(sprite.texture->height()));
    // The sprite's rect is in texture pixels, while ImGui wants fractions: x from 64 to 128 in a
    // texture 256 wide becomes 0.25 to 0.5.
    list_->AddImage(reinterpret_cast<ImTextureID>(id), v(r.min), v(r.max),
                    ImVec2(sprite.rect.min.x / size.x, sprite.rect.min.y / size.y),
                    ImVec2(sprite.rect.max.x / size.x, sprite.rect.max.y / size.y), u32(tint));
}

void ImGuiPainter::pushClip(const Rect& r) {
    // The flag intersects the new clip with the current one, so a nested clip can only shrink the
    // area. Each push needs its popClip in the same frame.
    list_->PushClipRect(v(r.min), v(r.max), true);
}

void ImGuiPainter::popClip() {
    list_->PopClipRect();
}

}  // namespace platform::ui
