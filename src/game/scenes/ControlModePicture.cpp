/*
 * Draws the picture with plain shapes, so it needs no image and fits a rect of any size. The scene
 * is laid out in fractions of a small 16:9 screen, and one helper turns these into points of the
 * rect, including the turn of the tilt mode. The road, car and pedals come first, then the
 * controls of the mode, then the frame over their edges. The two keys are placed from the rect
 * itself and so stay upright.
 */
#include "game/scenes/ControlModePicture.h"

#include "platform/ui/Icons.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform::ui;

void ControlModePicture::draw(Painter& p, const DrawContext& ctx) {
    const Rect& r = ctx.rect;
    const bool tilt = mode == 2;
    // A 16:9 screen inside the rect; the tilt mode's is smaller, to fit turned.
    const float w = std::min(r.width(), r.height() * 16.0f / 9.0f) * (tilt ? 0.78f : 0.98f);
    // In a rect of 320 by 180 the screen is 313.6 by 176.4, or 249.6 by 140.4 when tilted.
    const float h = w * 9.0f / 16.0f;
    // The angle is in radians, about 12.6 degrees. As y grows downwards, the minus sign lifts the
    // right-hand side.
    const float angle = tilt ? -0.22f : 0.0f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const glm::vec2 c = r.center() - glm::vec2(0, tilt ? r.height() * 0.06f : 0.0f);
    // x, y in 0..1 across the screen.
    const auto at = [&](float x, float y) {
        const glm::vec2 d{(x - 0.5f) * w, (y - 0.5f) * h};
        return c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    };
    const auto a = [&](Color col) { return withAlpha(col, ctx.alpha); };
    const auto quad = [&](float x0, float y0, float x1, float y1, Color col) {
        const glm::vec2 pts[] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
        p.fillConvex(pts, a(col));
    };
    quad(0, 0, 1, 0.46f, rgb(0x8fd3ff));
    quad(0, 0.46f, 1, 1, rgb(0x5cbf60));
    const glm::vec2 road[] = {at(0.44f, 0.46f), at(0.56f, 0.46f), at(0.78f, 1), at(0.22f, 1)};
    p.fillConvex(road, a(rgb(0x6b7384)));
    quad(0.43f, 0.6f, 0.57f, 0.8f, palette::orange);
    // The pedals show in every mode.
    quad(0.76f, 0.72f, 0.84f, 0.93f, palette::red);
    quad(0.86f, 0.6f, 0.94f, 0.93f, palette::green);
    // One unit is a ninth of the height and a sixteenth of the width, so sizes in units scale with
    // the screen.
    const float unit = h / 9.0f;
    switch (mode) {
        case 0:
            for (float x : {0.11f, 0.3f}) {
                p.fillCircle(at(x, 0.78f), unit * 1.45f, a(palette::blue));
                // The two centres are 0.11 and 0.3, so the test at 0.2 tells left from right.
                drawIcon(p, x < 0.2f ? Icon::ArrowLeft : Icon::ArrowRight, at(x, 0.78f),
                         unit * 1.9f, a(palette::white));
            }
            break;
        case 1:
            drawIcon(p, Icon::SteeringWheel, at(0.17f, 0.7f), unit * 4.6f, a(palette::white));
            break;
        default:
            break;
    }
    const glm::vec2 frame[] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    p.polyline(frame, a(palette::white), std::max(1.0f, unit * 0.35f), true);
    if (!tilt) return;
    // The keys that tilt the screen, one at each lower corner.
    const float key = r.height() * 0.24f;
    const float textSize = key * 0.72f;
    const struct {
        const char* letter;
        float x;
    } keys[] = {{"Q", r.min.x + key * 0.1f}, {"E", r.max.x - key * 1.1f}};
    for (const auto& k : keys) {
        const Rect cap{{k.x, r.max.y - key}, {k.x + key, r.max.y}};
        p.fillRect(cap, a(palette::white), key * 0.2f);
        const glm::vec2 size = p.measureText(k.letter, textSize, FontStyle::Bold);
        p.text(cap.center() - size * 0.5f, k.letter, textSize, a(palette::ink), FontStyle::Bold);
    }
}

}  // namespace game
