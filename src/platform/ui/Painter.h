// Drawing primitives in window pixels. The UI's widgets draw through this; the
// ImGui painter is the real one, a recording one serves the tests.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::ui {

struct Sprite;

enum class FontStyle { Regular, Bold };

class Painter {
public:
    virtual ~Painter() = default;
    virtual void fillRect(const Rect& r, Color c, float radius = 0.0f) = 0;
    virtual void fillRectGradient(const Rect& r, Color top, Color bottom) = 0;
    virtual void strokeRect(const Rect& r, Color c, float radius, float thickness) = 0;
    virtual void fillCircle(glm::vec2 center, float radius, Color c) = 0;
    virtual void strokeCircle(glm::vec2 center, float radius, Color c, float thickness) = 0;
    // Angles in radians, 0 along +x, growing clockwise on screen (y is down).
    virtual void fillPie(glm::vec2 center, float radius, float from, float to, Color c) = 0;
    virtual void strokeArc(glm::vec2 center, float radius, float from, float to, Color c,
                           float thickness) = 0;
    virtual void fillConvex(std::span<const glm::vec2> points, Color c) = 0;
    virtual void polyline(std::span<const glm::vec2> points, Color c, float thickness,
                          bool closed) = 0;
    virtual void text(glm::vec2 topLeft, std::string_view text, float size, Color c,
                      FontStyle style) = 0;
    virtual glm::vec2 measureText(std::string_view text, float size, FontStyle style) = 0;
    virtual void image(const Rect& r, std::uintptr_t texture, Color tint) = 0;
    // A sprite's part of its texture stretched over r. Painters that cannot show
    // textures draw nothing.
    virtual void sprite(const Rect& /*r*/, const Sprite& /*sprite*/, Color /*tint*/) {}
    virtual void pushClip(const Rect& r) = 0;
    virtual void popClip() = 0;
};

}  // namespace platform::ui
