/*
 * Turns an icon value into a few filled shapes and strokes on a Painter. drawIcon bundles the
 * painter, centre, half size and colour into a Pen, and its switch describes each icon in unit
 * coordinates that the Pen converts to pixels. Shapes are painted in call order, so a detail has
 * to come after the body it lies on. Details with a fixed colour still take the caller's alpha, so
 * they fade together with the rest. Nothing is kept between calls.
 */
#include "platform/ui/Icons.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace platform::ui {
namespace {

constexpr float kPi = glm::pi<float>();

// Icons are designed in a box from -1 to 1; y grows downwards like the screen.
struct Pen {
    Painter& p;
    glm::vec2 c;
    float s;  // half the icon size
    Color color;

    // Use at() for positions and w() for lengths, since only at() adds the centre. With a size of
    // 64, s is 32: at(0.5, -0.5) lies 16 pixels right of and 16 above the centre, and w(0.25) is 8
    // pixels.
    glm::vec2 at(float x, float y) const { return c + glm::vec2(x, y) * s; }
    float w(float t) const { return t * s; }

    // The points end up in fillConvex, so they must outline a convex shape; a concave one has to
    // be split into several calls, as the star and the speaker are.
    void poly(std::initializer_list<glm::vec2> pts) const {
        std::vector<glm::vec2> v;
        for (auto q : pts)
            v.push_back(at(q.x, q.y));
        p.fillConvex(v, color);
    }
    void line(std::initializer_list<glm::vec2> pts, float thickness, bool closed = false) const {
        std::vector<glm::vec2> v;
        for (auto q : pts)
            v.push_back(at(q.x, q.y));
        p.polyline(v, color, w(thickness), closed);
    }
    void box(float x0, float y0, float x1, float y1, float radius = 0.0f) const {
        p.fillRect(Rect{at(x0, y0), at(x1, y1)}, color, w(radius));
    }
    void disc(float x, float y, float r) const { p.fillCircle(at(x, y), w(r), color); }
    void ring(float x, float y, float r, float t) const {
        p.strokeCircle(at(x, y), w(r), color, w(t));
    }
    // Angles are in radians from the right and grow clockwise on screen, because y points down:
    // kPi to 2 * kPi is the upper half of a circle.
    void arc(float x, float y, float r, float a0, float a1, float t) const {
        p.strokeArc(at(x, y), w(r), a0, a1, color, w(t));
    }
};

// The head's tip is exactly at (x, y) and its base lies len behind it, 0.8 len to either side.
// ArrowUp, with its tip at y -0.75 and len 1.2, gets a base at y 0.45 from x -0.96 to 0.96. Only
// the ratio of dirX to dirY counts, but both must not be zero, as that cannot be normalised.
void arrowHead(const Pen& pen, float x, float y, float dirX, float dirY, float len) {
    const glm::vec2 d = glm::normalize(glm::vec2(dirX, dirY));
    const glm::vec2 n(-d.y, d.x);
    const glm::vec2 tip(x, y);
    const glm::vec2 base = tip - d * len;
    pen.poly({tip, base + n * len * 0.8f, base - n * len * 0.8f});
}

// Eight teeth, 45 degrees apart, narrow from 0.34 wide at the root to 0.26 at the tip. The ring
// covers radii 0.39 to 0.65, so the roots at 0.55 are buried in it and no seam shows. The hub ends
// at 0.16, which leaves an open band inside the ring.
void gear(const Pen& pen) {
    constexpr int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const float a = static_cast<float>(i) * 2.0f * kPi / teeth;
        const glm::vec2 dir(std::cos(a), std::sin(a));
        const glm::vec2 side(-dir.y, dir.x);
        const glm::vec2 a0 = dir * 0.55f + side * 0.17f, a1 = dir * 0.55f - side * 0.17f;
        const glm::vec2 b0 = dir * 0.92f + side * 0.13f, b1 = dir * 0.92f - side * 0.13f;
        pen.poly({a0, b0, b1, a1});
    }
    pen.ring(0, 0, 0.52f, 0.26f);
    pen.disc(0, 0, 0.16f);
}

}  // namespace

// The switch has no default: a new Icon value draws nothing until it gets a case here.
void drawIcon(Painter& painter, Icon icon, glm::vec2 center, float size, Color color) {
    const Pen pen{painter, center, size * 0.5f, color};
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Play:
            pen.poly({{-0.45f, -0.7f}, {0.75f, 0.0f}, {-0.45f, 0.7f}});
            break;
        case Icon::Pause:
            pen.box(-0.55f, -0.7f, -0.15f, 0.7f, 0.08f);
            pen.box(0.15f, -0.7f, 0.55f, 0.7f, 0.08f);
            break;
        case Icon::Home:
            pen.poly({{0.0f, -0.85f}, {0.9f, 0.0f}, {-0.9f, 0.0f}});
            pen.box(-0.6f, -0.05f, 0.6f, 0.8f, 0.06f);
            break;
        case Icon::Restart:
            // The arc runs from -63 to 243 degrees, leaving a gap of 54 degrees centred on the
            // top; the arrowhead sits at the gap's right side, pointing down.
            pen.arc(0, 0, 0.6f, -kPi * 0.35f, kPi * 1.35f, 0.22f);
            arrowHead(pen, 0.62f, -0.62f, 0.3f, 1.0f, 0.45f);
            break;
        case Icon::Settings:
            gear(pen);
            break;
        case Icon::Coin:
            // The inner disc of 0.68 leaves a rim 0.22 wide in the caller's colour.
            pen.disc(0, 0, 0.9f);
            pen.p.fillCircle(pen.at(0, 0), pen.w(0.68f), withAlpha(rgb(0xe8a317), color.a));
            pen.p.fillRect(Rect{pen.at(-0.12f, -0.42f), pen.at(0.12f, 0.42f)},
                           withAlpha(rgb(0xfff1b8), color.a), pen.w(0.08f));
            break;
        case Icon::Lock:
            // The shackle is the upper half circle. Its legs run on to y 0.05, just inside the
            // body that starts at 0, so the two join without a gap.
            pen.arc(0, -0.15f, 0.42f, kPi, 2.0f * kPi, 0.2f);
            pen.line({{-0.42f, -0.15f}, {-0.42f, 0.05f}}, 0.2f);
            pen.line({{0.42f, -0.15f}, {0.42f, 0.05f}}, 0.2f);
            pen.box(-0.7f, 0.0f, 0.7f, 0.85f, 0.12f);
            break;
        case Icon::Check:
            pen.line({{-0.7f, 0.0f}, {-0.2f, 0.5f}, {0.75f, -0.55f}}, 0.26f);
            break;
        case Icon::Star: {
            std::array<glm::vec2, 10> pts{};
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart, starting straight up; even ones are tips at radius
                // 0.95, odd ones inner corners at 0.42.
                const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
                const float r = (i % 2 == 0) ? 0.95f : 0.42f;
                pts[static_cast<std::size_t>(i)] = {std::cos(a) * r, std::sin(a) * r};
            }
            // A star is not convex: fill the core and the five points separately.
            for (int i = 0; i < 10; i += 2) {
                // Each tip forms a convex kite with its two inner neighbours and the centre, and
                // the five kites together fill the star. Adding 9 modulo 10 steps back by one
                // without going negative: tip 0 has the neighbours 1 and 9.
                const auto a = pts[static_cast<std::size_t>(i)];
                const auto b = pts[static_cast<std::size_t>((i + 1) % 10)];
                const auto z = pts[static_cast<std::size_t>((i + 9) % 10)];
                pen.poly({a, b, {0, 0}, z});
            }
            break;
        }
        case Icon::Back:
        case Icon::ArrowLeft:
            // The shaft stops at -0.35, a little inside the head, whose base is at -0.8 + 0.55 =
            // -0.25, so that they overlap instead of just touching.
            pen.line({{0.75f, 0.0f}, {-0.35f, 0.0f}}, 0.26f);
            arrowHead(pen, -0.8f, 0.0f, -1.0f, 0.0f, 0.55f);
            break;
        case Icon::ArrowRight:
            pen.line({{-0.75f, 0.0f}, {0.35f, 0.0f}}, 0.26f);
            arrowHead(pen, 0.8f, 0.0f, 1.0f, 0.0f, 0.55f);
            break;
        case Icon::ArrowUp:
            arrowHead(pen, 0.0f, -0.75f, 0.0f, -1.0f, 1.2f);
            break;
        case Icon::ArrowDown:
            arrowHead(pen, 0.0f, 0.75f, 0.0f, 1.0f, 1.2f);
            break;
        case Icon::Close:
            pen.line({{-0.6f, -0.6f}, {0.6f, 0.6f}}, 0.26f);
            pen.line({{0.6f, -0.6f}, {-0.6f, 0.6f}}, 0.26f);
            break;
        case Icon::Camera:
            pen.box(-0.85f, -0.45f, 0.85f, 0.7f, 0.15f);
            pen.box(-0.35f, -0.7f, 0.35f, -0.4f, 0.08f);
            // The dark lens must come after the body, and the small disc after the lens, or it
            // would be hidden.
            pen.p.fillCircle(pen.at(0, 0.12f), pen.w(0.36f), withAlpha(palette::ink, color.a));
            pen.disc(0, 0.12f, 0.2f);
            break;
        case Icon::Car:
            pen.box(-0.9f, -0.05f, 0.9f, 0.45f, 0.15f);
            pen.poly({{-0.5f, -0.05f}, {-0.3f, -0.5f}, {0.35f, -0.5f}, {0.6f, -0.05f}});
            // The wheels are centred just below the body's lower edge at 0.45, so they cover part
            // of it and stick out underneath.
            pen.p.fillCircle(pen.at(-0.5f, 0.48f), pen.w(0.22f), withAlpha(palette::ink, color.a));
            pen.p.fillCircle(pen.at(0.5f, 0.48f), pen.w(0.22f), withAlpha(palette::ink, color.a));
            break;
        case Icon::Video:
            pen.box(-0.85f, -0.5f, 0.35f, 0.5f, 0.12f);
            pen.poly({{0.35f, 0.0f}, {0.85f, -0.45f}, {0.85f, 0.45f}});
            break;
        case Icon::Trophy:
            pen.poly({{-0.6f, -0.8f}, {0.6f, -0.8f}, {0.4f, 0.05f}, {-0.4f, 0.05f}});
            // The handles are half circles: 90 to 270 degrees bulges left, -90 to 90 bulges right.
            pen.arc(-0.6f, -0.45f, 0.25f, kPi * 0.5f, kPi * 1.5f, 0.12f);
            pen.arc(0.6f, -0.45f, 0.25f, -kPi * 0.5f, kPi * 0.5f, 0.12f);
            pen.box(-0.1f, 0.0f, 0.1f, 0.5f);
            pen.box(-0.45f, 0.5f, 0.45f, 0.8f, 0.08f);
            break;
        case Icon::Music:
            pen.disc(-0.35f, 0.5f, 0.28f);
            pen.disc(0.5f, 0.35f, 0.28f);
            // One stroke makes both stems and the beam. The stems at x -0.1 and 0.75 lie just
            // inside the right edges of the note heads, at -0.07 and 0.78.
            pen.line({{-0.1f, 0.5f}, {-0.1f, -0.65f}, {0.75f, -0.8f}, {0.75f, 0.35f}}, 0.16f);
            break;
        case Icon::Sound:
            // The speaker's outline is concave where the box meets the cone, so it is filled as
            // two convex parts that share the edge at x -0.3.
            pen.poly({{-0.8f, -0.3f}, {-0.3f, -0.3f}, {-0.3f, 0.3f}, {-0.8f, 0.3f}});
            pen.poly({{-0.3f, -0.3f}, {0.15f, -0.75f}, {0.15f, 0.75f}, {-0.3f, 0.3f}});
            pen.arc(0.15f, 0, 0.4f, -kPi / 4, kPi / 4, 0.12f);
            pen.arc(0.15f, 0, 0.68f, -kPi / 4, kPi / 4, 0.12f);
            break;
        case Icon::Hand:
            pen.box(-0.2f, -0.9f, 0.12f, 0.1f, 0.16f);
            pen.box(-0.45f, -0.1f, 0.6f, 0.75f, 0.3f);
            pen.box(0.12f, -0.4f, 0.38f, 0.1f, 0.13f);
            pen.box(0.36f, -0.3f, 0.6f, 0.1f, 0.12f);
            break;
        case Icon::SteeringWheel:
            pen.ring(0, 0, 0.8f, 0.2f);
            pen.disc(0, 0, 0.2f);
            pen.line({{-0.78f, 0.05f}, {0.78f, 0.05f}}, 0.18f);
            pen.line({{0.0f, 0.05f}, {0.0f, 0.78f}}, 0.18f);
            break;
        case Icon::Gas:
            pen.box(-0.45f, -0.85f, 0.45f, 0.85f, 0.2f);
            // Ink at 35 percent of the icon's alpha lets the pedal's colour show through the
            // grooves.
            for (float y : {-0.5f, -0.15f, 0.2f, 0.55f})
                pen.p.fillRect(Rect{pen.at(-0.3f, y - 0.06f), pen.at(0.3f, y + 0.06f)},
                               withAlpha(palette::ink, 0.35f * color.a), 0.0f);
            break;
        case Icon::Brake:
            pen.box(-0.75f, -0.5f, 0.75f, 0.5f, 0.2f);
            for (float x : {-0.4f, 0.0f, 0.4f})
                pen.p.fillRect(Rect{pen.at(x - 0.06f, -0.3f), pen.at(x + 0.06f, 0.3f)},
                               withAlpha(palette::ink, 0.35f * color.a), 0.0f);
            break;
        case Icon::Exit:
            // The frame is left open on the right, where the shaft and the arrowhead pass out of
            // it.
            pen.line({{0.1f, -0.8f}, {-0.7f, -0.8f}, {-0.7f, 0.8f}, {0.1f, 0.8f}}, 0.18f);
            pen.line({{-0.2f, 0.0f}, {0.5f, 0.0f}}, 0.2f);
            arrowHead(pen, 0.85f, 0.0f, 1.0f, 0.0f, 0.45f);
            break;
        case Icon::Info:
            pen.disc(0, -0.55f, 0.15f);
            pen.box(-0.12f, -0.25f, 0.12f, 0.75f, 0.06f);
            break;
        case Icon::Shield:
            pen.poly({{0.0f, -0.9f},
                      {0.75f, -0.6f},
                      {0.65f, 0.2f},
                      {0.0f, 0.9f},
                      {-0.65f, 0.2f},
                      {-0.75f, -0.6f}});
            break;
        case Icon::Grid:
            // Each cell reaches 0.38 around its centre, thus from 0.12 to 0.88 on either side,
            // which leaves a gap of 0.24 between cells.
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    pen.box(x - 0.38f, y - 0.38f, x + 0.38f, y + 0.38f, 0.1f);
            break;
        case Icon::Heart:
            // The discs reach 0.04 past the middle, so they overlap there, and the triangle fills
            // the space below them down to the point.
            pen.disc(-0.38f, -0.25f, 0.42f);
            pen.disc(0.38f, -0.25f, 0.42f);
            pen.poly({{-0.78f, -0.1f}, {0.78f, -0.1f}, {0.0f, 0.8f}});
            break;
        case Icon::Gift:
            pen.box(-0.75f, -0.2f, 0.75f, 0.8f, 0.08f);
            pen.box(-0.85f, -0.5f, 0.85f, -0.15f, 0.08f);
            // The ribbon comes after the box and the lid because it crosses both.
            pen.p.fillRect(Rect{pen.at(-0.12f, -0.5f), pen.at(0.12f, 0.8f)},
                           withAlpha(palette::red, color.a), 0.0f);
            pen.arc(-0.3f, -0.6f, 0.22f, kPi, 2 * kPi, 0.12f);
            pen.arc(0.3f, -0.6f, 0.22f, kPi, 2 * kPi, 0.12f);
            break;
        case Icon::Warning:
            pen.poly({{0.0f, -0.85f}, {0.9f, 0.75f}, {-0.9f, 0.75f}});
            pen.p.fillRect(Rect{pen.at(-0.08f, -0.35f), pen.at(0.08f, 0.3f)},
                           withAlpha(palette::ink, color.a), pen.w(0.05f));
            pen.p.fillCircle(pen.at(0, 0.5f), pen.w(0.1f), withAlpha(palette::ink, color.a));
            break;
        case Icon::Flag:
            pen.line({{-0.6f, 0.9f}, {-0.6f, -0.85f}}, 0.16f);
            pen.poly({{-0.55f, -0.85f}, {0.75f, -0.55f}, {-0.55f, -0.2f}});
            break;
        case Icon::Parking:
            // The bowl's arc, of radius 0.38 around y -0.35, ends at y -0.73 and 0.03. The two
            // short lines sit at these heights to tie it to the stem, so they must move with the
            // arc.
            pen.line({{-0.35f, 0.8f}, {-0.35f, -0.75f}}, 0.26f);
            pen.arc(-0.05f, -0.35f, 0.38f, -kPi / 2, kPi / 2, 0.26f);
            pen.line({{-0.35f, -0.73f}, {-0.05f, -0.73f}}, 0.26f);
            pen.line({{-0.35f, 0.03f}, {-0.05f, 0.03f}}, 0.26f);
            break;
        case Icon::Tilt:
            // The slanted outline needs the closed flag for its fourth side. The two arcs beside
            // it are half a turn apart.
            pen.line({{-0.55f, -0.75f}, {0.35f, -0.9f}, {0.6f, 0.75f}, {-0.3f, 0.9f}}, 0.14f, true);
            pen.arc(0, 0, 0.98f, kPi * 0.1f, kPi * 0.4f, 0.1f);
            pen.arc(0, 0, 0.98f, kPi * 1.1f, kPi * 1.4f, 0.1f);
            break;
        case Icon::Gauge:
            // The dial, the needle and the hub share the point (0, 0.2); move them together.
            pen.arc(0, 0.2f, 0.75f, kPi, 2 * kPi, 0.18f);
            pen.line({{0.0f, 0.2f}, {0.45f, -0.3f}}, 0.16f);
            pen.disc(0, 0.2f, 0.14f);
            break;
    }
}

}  // namespace platform::ui
