/*
 * Draws one UI picture in layers from bottom to top: shape with outline, texture, sprite, icon.
 * The horizontal, vertical and radial fills cut only the shape; the layers above use the whole
 * rect. A fill amount of zero is the exception, as it ends the drawing before any layer. The
 * colours pass through shaded, so button tints and canvas fades reach each layer.
 */
#include "platform/ui/Image.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace platform::ui {
namespace {
// The alphas multiply: a colour at 0.8 under a tint at 0.5 in a group at 0.5 comes out at 0.2.
Color shaded(Color c, const DrawContext& ctx) {
    return Color(c.r * ctx.tint.r, c.g * ctx.tint.g, c.b * ctx.tint.b,
                 c.a * ctx.tint.a * ctx.alpha);
}
}  // namespace

void Image::setFillAmount(float amount) {
    def_.fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::draw(Painter& painter, const DrawContext& ctx) {
    const float s = ctx.uniformScale();
    Rect r = ctx.rect;
    const Color color = shaded(def_.color, ctx);
    // A corner can take at most half the shorter side: on a 200 by 40 rect, a radius of 30 pixels
    // becomes 20. This is worked out before the fill cuts the rect.
    const float radius = def_.shape == Shape::Rounded
                             ? std::min(def_.radius * s, std::min(r.width(), r.height()) * 0.5f)
                             : 0.0f;
    const float amount = def_.fill == FillMethod::None ? 1.0f : def_.fillAmount;
    if (amount <= 0.0f) return;

    // Horizontal fills keep the left edge: a rect from 100 to 300 at 0.25 ends at 150. Vertical
    // ones keep the bottom, so min.y moves, as y grows downwards.
    if (def_.fill == FillMethod::Horizontal) r.max.x = r.min.x + r.width() * amount;
    if (def_.fill == FillMethod::Vertical) r.min.y = r.max.y - r.height() * amount;

    // An opaque shape gets its outline as the same shape drawn a little bigger underneath:
    // two fills instead of a fill and a stroke, a third of the triangles.
    const bool underlay = def_.outlineWidth > 0 && color.a >= 1.0f;
    // The outline straddles the edge as a stroke does: at 4 pixels wide, the lower shape grows by
    // 2 and the upper one shrinks by 2.
    const float half = def_.outlineWidth * s * 0.5f;
    switch (def_.shape) {
        case Shape::None:
            break;
        case Shape::Circle: {
            const glm::vec2 center = ctx.rect.center();
            const float rad = std::min(ctx.rect.width(), ctx.rect.height()) * 0.5f;
            const bool pie = def_.fill == FillMethod::Radial && amount < 1.0f;
            if (underlay && !pie) {
                painter.fillCircle(center, rad + half, shaded(def_.outline, ctx));
                painter.fillCircle(center, std::max(rad - half, 0.0f), color);
                break;
            }
            if (pie) {
                // The pie starts at the top and grows clockwise; an amount of 0.25 ends at the
                // right.
                const float start = -glm::half_pi<float>();
                painter.fillPie(center, rad, start, start + amount * glm::two_pi<float>(), color);
            } else {
                painter.fillCircle(center, rad, color);
            }
            // A partly filled pie still gets its outline around the full circle.
            if (def_.outlineWidth > 0)
                painter.strokeCircle(center, rad, shaded(def_.outline, ctx), def_.outlineWidth * s);
            break;
        }
        case Shape::Rect:
        case Shape::Rounded:
            // A gradient always takes the path below, with its own fill call and a stroke on top.
            if (underlay && !def_.gradientBottom) {
                const glm::vec2 grow(half);
                painter.fillRect(Rect{r.min - grow, r.max + grow}, shaded(def_.outline, ctx),
                                 radius > 0.0f ? radius + half : 0.0f);
                painter.fillRect(Rect{r.min + grow, r.max - grow}, color,
                                 std::max(radius - half, 0.0f));
                break;
            }
            if (def_.gradientBottom)
                painter.fillRectGradient(r, color, shaded(*def_.gradientBottom, ctx));
            else
                painter.fillRect(r, color, radius);
            if (def_.outlineWidth > 0)
                painter.strokeRect(r, shaded(def_.outline, ctx), radius, def_.outlineWidth * s);
            break;
    }
    if (def_.texture) painter.image(ctx.rect, def_.texture, color);
    if (def_.sprite && def_.sprite->texture) {
        // Fitted inside the rect, keeping the sprite's proportions.
        const glm::vec2 size = def_.sprite->rect.size();
        // An empty sprite rect would divide by zero below.
        if (size.x > 0 && size.y > 0) {
            // The tighter side decides: a 100 by 50 sprite in an 80 by 80 rect is scaled by 0.8 to
            // 80 by 40.
            const float fit = std::min(ctx.rect.width() / size.x, ctx.rect.height() / size.y);
            painter.sprite(Rect::fromCenter(ctx.rect.center(), size * fit), *def_.sprite, color);
        }
    }
    if (def_.icon != Icon::None) {
        const float side = std::min(ctx.rect.width(), ctx.rect.height()) * def_.iconSize;
        drawIcon(painter, def_.icon, ctx.rect.center(), side, shaded(def_.iconColor, ctx));
    }
}

}  // namespace platform::ui
