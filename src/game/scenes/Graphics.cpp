/*
 * Paints menu pictures from plain rectangles, convex polygons and circles, with no image files.
 * Each draw works out its shapes afresh from the rectangle and alpha in the context and changes no
 * member, so a resized or faded picture needs no extra step. Shapes are painted back to front, and
 * the order of the calls decides what covers what.
 */
#include "game/scenes/Graphics.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using namespace platform::ui;

// Shape corners are given as fractions of the rectangle, with (0, 0) at the top left, and the
// alpha of the context is applied to each colour.
void CarSilhouette::draw(Painter& p, const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    const auto at = [&](float x, float y) { return r.min + glm::vec2(x, y) * r.size(); };
    const auto a = [&](Color c) { return withAlpha(c, ctx.alpha); };
    // Radii follow the height alone, so the wheels stay round when the rectangle is stretched.
    const float u = r.height();
    // Shadow, body, cabin with windows, lights, wheels.
    p.fillRect(Rect{at(0.04f, 0.95f), at(0.96f, 1.02f)}, a(Color(0, 0, 0, 0.22f)), u * 0.035f);
    p.fillRect(Rect{at(0.02f, 0.45f), at(0.98f, 0.84f)}, a(paint), u * 0.14f);
    const std::vector<glm::vec2> cabin = {at(0.24f, 0.47f), at(0.36f, 0.12f), at(0.7f, 0.12f),
                                          at(0.84f, 0.47f)};
    p.fillConvex(cabin, a(paint));
    const Color glass = a(rgb(0x20304f, 0.9f));
    p.fillConvex(std::vector<glm::vec2>{at(0.3f, 0.45f), at(0.39f, 0.19f), at(0.52f, 0.19f),
                                        at(0.52f, 0.45f)},
                 glass);
    p.fillConvex(std::vector<glm::vec2>{at(0.56f, 0.45f), at(0.56f, 0.19f), at(0.68f, 0.19f),
                                        at(0.78f, 0.45f)},
                 glass);
    p.fillRect(Rect{at(0.02f, 0.6f), at(0.98f, 0.66f)}, a(withAlpha(palette::white, 0.35f)), 0.0f);
    p.fillRect(Rect{at(0.9f, 0.5f), at(0.98f, 0.58f)}, a(palette::yellow), u * 0.03f);
    p.fillRect(Rect{at(0.02f, 0.5f), at(0.07f, 0.58f)}, a(palette::red), u * 0.03f);
    // At a height of 200 a tyre has radius 34 and a hub 18. The tyre's lowest point is at 0.99,
    // within the shadow's band.
    for (float x : {0.24f, 0.78f}) {
        p.fillCircle(at(x, 0.82f), u * 0.17f, a(rgb(0x1c1f26)));
        p.fillCircle(at(x, 0.82f), u * 0.09f, a(rgb(0xc9ced8)));
    }
}

void Skyline::draw(Painter& p, const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    const float u = ctx.uniformScale();
    const Color body = withAlpha(color, ctx.alpha);
    const Color window = withAlpha(palette::white, 0.16f * ctx.alpha);
    // A fixed pattern of widths and heights (reference units), repeated across.
    constexpr float kWidths[] = {90, 60, 120, 70, 100, 55, 130, 80};
    // Stepping by 3 through eight heights still visits each once, but pairs them differently from
    // the widths: 170, 90, 260, 120 and so on.
    constexpr float kHeights[] = {170, 120, 230, 90, 190, 140, 260, 110};
    float x = r.min.x - 20 * u;
    // Each pass moves x on by at least 69 units, which ends the loop as long as the scale is
    // positive.
    for (int i = 0; x < r.max.x; ++i) {
        const float w = kWidths[i % 8] * u, h = kHeights[(i * 3) % 8] * u;
        const Rect building{{x, r.max.y - h}, {x + w, r.max.y}};
        p.fillRect(building, body, 4 * u);
        // A building of 90 by 170 gets three columns, at 12, 38 and 64, and five rows.
        for (float wy = building.min.y + 16 * u; wy < building.max.y - 24 * u; wy += 30 * u)
            for (float wx = building.min.x + 12 * u; wx < building.max.x - 20 * u; wx += 26 * u)
                p.fillRect(Rect{{wx, wy}, {wx + 12 * u, wy + 14 * u}}, window, 2 * u);
        x += w + 14 * u;
    }
}

void SideShade::draw(Painter& p, const DrawContext& ctx) {
    // Whole-pixel slices of falling alpha that neither overlap nor leave gaps (a seam
    // would show as a line), eased so that the fade has no visible end.
    const Rect& r = ctx.rect;
    // About 12 pixels a slice, and at least one for a very narrow shade.
    const int slices = std::max(1, static_cast<int>(r.width() / 12.0f));
    float x = std::round(r.min.x);
    for (int i = 0; i < slices; ++i) {
        // Computed from the left edge each time, so rounding errors do not add up.
        const float next = std::round(r.min.x + r.width() * static_cast<float>(i + 1) / slices);
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(slices);
        Color slice = color;
        // Smoothstep turned round: full alpha near the left, half in the middle, almost none at
        // the right.
        slice.a = color.a * ctx.alpha * (1.0f - t * t * (3.0f - 2.0f * t));
        p.fillRect(Rect{{x, r.min.y}, {next, r.max.y}}, slice, 0.0f);
        x = next;
    }
}

}  // namespace game
