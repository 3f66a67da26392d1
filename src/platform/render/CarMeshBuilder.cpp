/*
 * Builds car meshes from a style and optional sizes. resolve() scales the style's table row into a
 * Body, and layout(), body() and shadowProxy() all start from it, so wheel positions, visible body
 * and shadow shape agree for the same def. The helpers append their parts to one MeshBuilder;
 * cabin() must run before windows(), mirrors() and roofRails(), which place parts on the quads it
 * returns. Width runs along x, height along y from the ground at 0, and length along z with the
 * front at +z; z = 0 lies midway between the axles.
 */
#include "platform/render/CarMeshBuilder.h"

#include "platform/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::render {

namespace {

// Proportions of one style at its own default size. Cabin stations run along the body
// from 0 (rear end) to 1 (front end).
struct Shape {
    // The rows in shapeOf() fill these fields by position, so a field added or moved here must be
    // added or moved in each row too.
    glm::vec3 size;  // width, height, length
    float wheelRadius;
    float wheelWidth;
    float frontOverhang;
    float rearOverhang;
    float clearance;
    float hoodHeight;
    float deckHeight;
    // In each row the stations rise in the order rear bottom, rear top, front top, front bottom,
    // so both end windows lean inwards towards the roof.
    float cabinRearBottom, cabinRearTop, cabinFrontTop, cabinFrontBottom;
    float roofTaper;
    int sidePanes;
    float roofHeight;  // fraction of the height; below 1 only for the truck's cab
};

// clang-format off
Shape shapeOf(CarStyle style) {
    //        width  height length  wheel r/w      overhang f/r  clear  hood   deck
    //        cabin stations: rear bottom/top, front top/bottom  taper  panes  roof
    switch (style) {
        case CarStyle::Hatchback:
            return {{1.7f,  1.5f,  3.9f}, 0.31f, 0.2f,  0.72f, 0.55f, 0.26f, 0.86f, 0.92f,
                    0.02f, 0.09f, 0.6f,  0.75f,                      0.84f, 2, 1.0f};
        case CarStyle::Sedan:
        case CarStyle::Taxi:
        case CarStyle::Police:
            return {{1.78f, 1.45f, 4.6f}, 0.32f, 0.21f, 0.9f,  0.95f, 0.26f, 0.84f, 0.9f,
                    0.22f, 0.32f, 0.6f,  0.72f,                      0.84f, 2, 1.0f};
        case CarStyle::Suv:
            return {{1.9f,  1.78f, 4.5f}, 0.38f, 0.26f, 0.82f, 0.8f,  0.38f, 1.06f, 1.08f,
                    0.02f, 0.05f, 0.62f, 0.74f,                      0.9f,  3, 1.0f};
        case CarStyle::Pickup:
            return {{1.9f,  1.8f,  5.2f}, 0.38f, 0.26f, 0.9f,  1.05f, 0.4f,  1.06f, 1.06f,
                    0.44f, 0.47f, 0.67f, 0.78f,                      0.9f,  2, 1.0f};
        case CarStyle::Van:
            return {{1.95f, 2.1f,  4.9f}, 0.34f, 0.24f, 0.62f, 0.7f,  0.3f,  1.0f,  1.0f,
                    0.0f,  0.01f, 0.8f,  0.93f,                      0.94f, 3, 1.0f};
        case CarStyle::SportsCoupe:
            return {{1.86f, 1.2f,  4.3f}, 0.33f, 0.26f, 0.92f, 0.78f, 0.17f, 0.7f,  0.8f,
                    0.18f, 0.32f, 0.56f, 0.72f,                      0.78f, 1, 1.0f};
        case CarStyle::SmallTruck:
            return {{2.0f,  2.85f, 5.6f}, 0.42f, 0.28f, 0.95f, 1.15f, 0.45f, 1.12f, 1.12f,
                    0.72f, 0.73f, 0.92f, 0.98f,                      0.94f, 1, 0.86f};
    }
    return shapeOf(CarStyle::Hatchback);
}
// clang-format on

constexpr glm::vec4 kTrim{0.3f, 0.31f, 0.34f, 1.0f};
constexpr glm::vec4 kUnder{0.1f, 0.1f, 0.11f, 1.0f};
constexpr glm::vec4 kHeadlight{1.0f, 0.97f, 0.82f, 1.0f};
constexpr glm::vec4 kTaillight{0.9f, 0.08f, 0.08f, 1.0f};
constexpr glm::vec4 kIndicator{1.0f, 0.6f, 0.1f, 1.0f};
constexpr glm::vec4 kWhite{0.96f, 0.96f, 0.95f, 1.0f};
constexpr glm::vec4 kPoliceBlue{0.1f, 0.2f, 0.6f, 1.0f};
constexpr glm::vec4 kSirenRed{1.0f, 0.12f, 0.1f, 1.0f};
constexpr glm::vec4 kSirenBlue{0.15f, 0.35f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.06f, 0.06f, 0.07f, 1.0f};

glm::vec4 darker(const glm::vec4& c, float f) {
    return {glm::vec3(c) * f, c.a};
}

// Flat decals on a plane x = const, facing away from the centre line: two triangles
// each instead of a box's twelve.
void panelX(MeshBuilder& mb, float x, glm::vec2 y, glm::vec2 z, const glm::vec4& color) {
    // The corners run counter-clockwise seen from +x, given y[0] < y[1] and z[0] < z[1]. On the -x
    // side, swapping two opposite corners reverses that order, so the face still looks outwards.
    glm::vec3 q[4] = {{x, y[0], z[1]}, {x, y[0], z[0]}, {x, y[1], z[0]}, {x, y[1], z[1]}};
    if (x < 0.0f) std::swap(q[1], q[3]);
    mb.face(q, color);
}

void discX(MeshBuilder& mb, float x, float radius, int segments, const glm::vec4& color) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        points.emplace_back(x, radius * std::cos(a), radius * std::sin(a));
    }
    // The points turn from +y towards +z, which faces +x; the -x side needs the reverse.
    if (x < 0.0f) std::reverse(points.begin(), points.end());
    mb.face(points, color);
}

// Resolved dimensions of one body.
struct Body {
    Shape shape;
    float length, width, height;
    float rear, front;  // z of the body's ends
    float wheelbase;
    float clearance, hood, deck, roof;
    glm::vec4 paint;
    glm::vec4 glass;

    // A default sedan has its rear at -2.325 and its front at 2.275, so station 0.6 lies at z =
    // 0.435.
    float station(float t) const { return rear + (front - rear) * t; }
    // Top of the lower body at z (the hood-to-deck line).
    float beltAt(float z) const { return deck + (hood - deck) * (z - rear) / (front - rear); }
};

Body resolve(const CarBodyDef& def) {
    Body b{};
    b.shape = shapeOf(def.style);
    const Shape& s = b.shape;
    b.length = def.length > 0.0f ? def.length : s.size.z;
    b.width = def.width > 0.0f ? def.width : s.size.x;
    b.height = def.height > 0.0f ? def.height : s.size.y;
    const float kl = b.length / s.size.z;
    const float kh = b.height / s.size.y;
    // Overhangs scale with length, so the wheelbase does too: a sedan stretched from 4.6 to 5.06
    // goes from 2.75 to 3.025. The ends are laid out from the axles, so with unequal overhangs the
    // body is not centred on z = 0.
    b.wheelbase = b.length - (s.frontOverhang + s.rearOverhang) * kl;
    b.front = b.wheelbase * 0.5f + s.frontOverhang * kl;
    b.rear = -b.wheelbase * 0.5f - s.rearOverhang * kl;
    b.clearance = s.clearance * kh;
    b.hood = s.hoodHeight * kh;
    b.deck = s.deckHeight * kh;
    b.roof = b.height * s.roofHeight;
    b.paint = def.paint.value_or(CarMeshBuilder::defaultPaint(def.style));
    b.glass = def.glass;
    return b;
}

float wheelRadius(const Body& b) {
    return b.shape.wheelRadius * b.height / b.shape.size.y;
}

// Point of a quad (bl, br, tr, tl) at (u, v) in its bilinear parameters.
glm::vec3 onQuad(const std::array<glm::vec3, 4>& q, float u, float v) {
    const glm::vec3 bottom = glm::mix(q[0], q[1], u);
    const glm::vec3 top = glm::mix(q[3], q[2], u);
    return glm::mix(bottom, top, v);
}

// A window (or any decal) lying just outside a planar quad face.
void pane(MeshBuilder& mb, const std::array<glm::vec3, 4>& q, float u0, float u1, float v0,
          float v1, const glm::vec4& color) {
    // The corner order (bl, br, tr, tl seen from outside) makes this normal point outwards. With
    // the order reversed, the decal would sink behind the face instead of lying 0.012 in front of
    // it, clear of depth fighting.
    const glm::vec3 n = glm::normalize(glm::cross(q[1] - q[0], q[3] - q[0]));
    const glm::vec3 lift = n * 0.012f;
    const glm::vec3 pts[4] = {onQuad(q, u0, v0) + lift, onQuad(q, u1, v0) + lift,
                              onQuad(q, u1, v1) + lift, onQuad(q, u0, v1) + lift};
    mb.face(pts, color);
}

// Side silhouette of the lower body, (z, y) points.
std::vector<glm::vec2> sideProfile(const Body& b) {
    const float c = b.clearance, zr = b.rear, zf = b.front;
    // The slope at the hood's front edge takes at most 30 % of the body's side height, so a low
    // body keeps an upright front. The default sports coupe gets 0.3 * (0.7 - 0.17) = 0.159.
    const float nose = std::min(0.16f, (b.hood - c) * 0.3f);
    return {
        {zr + 0.1f, c},
        {zf - 0.14f, c},
        {zf, c + 0.12f},
        {zf, b.hood - nose},
        {zf - nose * 1.4f, b.hood},
        {zr + 0.1f, b.deck},
        {zr, b.deck - 0.1f},
        {zr, c + 0.1f},
    };
}

void lowerBody(MeshBuilder& mb, const Body& b) {
    const float c = b.clearance;
    const std::vector<glm::vec2> profile = sideProfile(b);
    mb.extrudeX(profile, b.width, b.paint, glm::mat4(1.0f), 0.07f);
    // Underbody between the wheels, so the car does not look like it floats.
    const float r = wheelRadius(b);
    // Spans 0.05 to 1.05 times the clearance, so it stays off the ground and overlaps the body's
    // underside: 0.013 to 0.273 for a default sedan. It reaches half a wheel radius past each
    // axle.
    mb.box({.size = {b.width - 0.3f, c, b.wheelbase + r},
            .center = {0.0f, c * 0.55f, 0.0f},
            .color = kUnder});
}

struct Cabin {
    // Each quad lists bottom left, bottom right, top right, top left as seen from outside, which
    // pane() needs. For the top quad, the front edge counts as the bottom.
    std::array<glm::vec3, 4> front, rear, right, left, top;
};

Cabin cabin(MeshBuilder& mb, const Body& b, const glm::vec4& color) {
    const Shape& s = b.shape;
    const float zrb = b.station(s.cabinRearBottom), zrt = b.station(s.cabinRearTop);
    const float zft = b.station(s.cabinFrontTop), zfb = b.station(s.cabinFrontBottom);
    // The belt line is straight, so its lowest point under the cabin is at one of the two ends.
    // Going 0.02 below that sinks the whole base into the lower body and leaves no gap.
    const float yb = std::min(b.beltAt(zrb), b.beltAt(zfb)) - 0.02f;
    const float yt = b.roof;
    const float wb = b.width * 0.5f - 0.06f, wt = wb * s.roofTaper;
    const glm::vec3 brl{-wb, yb, zrb}, brr{wb, yb, zrb}, bfr{wb, yb, zfb}, bfl{-wb, yb, zfb};
    const glm::vec3 trl{-wt, yt, zrt}, trr{wt, yt, zrt}, tfr{wt, yt, zft}, tfl{-wt, yt, zft};
    Cabin cab{.front = {bfl, bfr, tfr, tfl},
              .rear = {brr, brl, trl, trr},
              .right = {bfr, brr, trr, tfr},
              .left = {brl, bfl, tfl, trl},
              .top = {tfl, tfr, trr, trl}};
    // Ordered to face down. It closes the solid and is not returned, since no part is placed on
    // it.
    const std::array<glm::vec3, 4> bottom = {brl, brr, bfr, bfl};
    for (const std::array<glm::vec3, 4>* q : std::initializer_list<const std::array<glm::vec3, 4>*>{
             &cab.front, &cab.rear, &cab.right, &cab.left, &cab.top, &bottom}) {
        mb.face(*q, color);
    }
    return cab;
}

void windows(MeshBuilder& mb, const Body& b, const Cabin& cab, bool rearWindow) {
    const float belt = 0.1f;
    pane(mb, cab.front, 0.07f, 0.93f, belt, 0.9f, b.glass);
    if (rearWindow) pane(mb, cab.rear, 0.1f, 0.9f, belt + 0.05f, 0.88f, b.glass);
    const int panes = b.shape.sidePanes;
    const float margin = 0.05f, gap = 0.05f;
    // What the margins and gaps leave is shared equally: two panes get (1 - 0.1 - 0.05) / 2 =
    // 0.425 each, at 0.05 to 0.475 and 0.525 to 0.95. sidePanes must be at least 1.
    const float span =
        (1.0f - 2.0f * margin - gap * static_cast<float>(panes - 1)) / static_cast<float>(panes);
    for (int i = 0; i < panes; ++i) {
        const float u0 = margin + static_cast<float>(i) * (span + gap);
        const float u1 = u0 + span;
        pane(mb, cab.right, u0, u1, belt + 0.04f, 0.86f, b.glass);
        // u runs front to rear on the right face but rear to front on the left, so the range is
        // mirrored to set each pane opposite its twin. The lower end still comes first, which
        // keeps the pane facing outwards.
        pane(mb, cab.left, 1.0f - u1, 1.0f - u0, belt + 0.04f, 0.86f, b.glass);
    }
}

void lights(MeshBuilder& mb, const Body& b) {
    const float w = b.width * 0.5f;
    const float headY = b.hood - std::min(0.2f, (b.hood - b.clearance) * 0.35f);
    for (float side : {-1.0f, 1.0f}) {
        // Depth and offset let each lamp stand 0.01 proud of the body's end, which would otherwise
        // hide it.
        mb.box({.size = {0.36f, 0.16f, 0.06f},
                .center = {side * (w - 0.28f), headY, b.front - 0.02f},
                .color = kHeadlight});
        mb.box({.size = {0.09f, 0.08f, 0.06f},
                .center = {side * (w - 0.06f), headY, b.front - 0.02f},
                .color = kIndicator});
        mb.box({.size = {0.34f, 0.16f, 0.06f},
                .center = {side * (w - 0.26f), b.deck - 0.2f, b.rear + 0.02f},
                .color = kTaillight});
    }
    // Grille between the headlights.
    mb.box({.size = {b.width - 0.9f, 0.14f, 0.04f},
            .center = {0.0f, headY - 0.02f, b.front - 0.01f},
            .color = kTrim});
}

void bumpers(MeshBuilder& mb, const Body& b) {
    // The lower edge stays 0.02 above the body's underside. Each bumper reaches 0.01 past its end
    // of the car, which layout()'s size does not count.
    const float y = b.clearance + 0.1f;
    mb.box({.size = {b.width, 0.16f, 0.16f}, .center = {0.0f, y, b.front - 0.07f}, .color = kTrim});
    mb.box({.size = {b.width, 0.16f, 0.16f}, .center = {0.0f, y, b.rear + 0.07f}, .color = kTrim});
}

// Dark half-discs behind the wheels read as wheel wells.
void wheelWells(MeshBuilder& mb, const Body& b, const CarLayout& layout) {
    const float r = layout.wheel.radius + 0.06f;
    for (const glm::vec3& hub : layout.wheelCenters) {
        // Just outside the paint, but behind the wheel's outer face, which layout() puts 0.03 past
        // the side.
        const float x = (hub.x < 0.0f ? -1.0f : 1.0f) * (b.width * 0.5f + 0.004f);
        // Angles from the front round over the top: clockwise seen from +x.
        std::vector<glm::vec3> arch;
        for (int i = 0; i <= 8; ++i) {
            const float a = glm::pi<float>() * static_cast<float>(i) / 8.0f;
            // Lifting the centre to the clearance keeps the flat lower edge from hanging below the
            // body: the default truck's hub at 0.42 is raised to 0.45.
            arch.emplace_back(x, std::max(b.clearance, hub.y) + r * std::sin(a),
                              hub.z + r * std::cos(a));
        }
        // This arc turns from +z to +y and so faces -x, the opposite of discX(), hence the
        // reversal on the +x side.
        if (x > 0.0f) std::reverse(arch.begin(), arch.end());
        mb.face(arch, kUnder);
    }
}

void mirrors(MeshBuilder& mb, const Body& b, const Cabin& cab) {
    // The foot of the windscreen on the +x side; multiplying its x by side gives the other one.
    const glm::vec3 base = cab.right[0];
    for (float side : {-1.0f, 1.0f}) {
        mb.box({.size = {0.14f, 0.1f, 0.08f},
                .center = {side * (base.x + 0.08f), base.y + 0.1f, base.z - 0.06f},
                .color = b.paint});
    }
}

void taxi(MeshBuilder& mb, const Body& b) {
    mb.box({.size = {0.55f, 0.18f, 0.28f},
            .center = {0.0f, b.roof + 0.09f, b.station(0.45f)},
            .color = kWhite});
    mb.box({.size = {0.58f, 0.05f, 0.31f},
            .center = {0.0f, b.roof + 0.025f, b.station(0.45f)},
            .color = kBlack});
    // Checker band along both sides.
    const float y = (b.clearance + b.hood) * 0.5f + 0.08f;
    const float cell = 0.14f;
    // The count is cut to whole cells: a sedan 4.6 long gives 2.53 / 0.14, so 18 cells. z0 then
    // centres the resulting 2.52 on the middle of the body.
    const int cells = static_cast<int>((b.length * 0.55f) / cell);
    const float z0 = b.station(0.5f) - cell * static_cast<float>(cells) * 0.5f;
    for (int i = 0; i < cells; ++i) {
        for (int row = 0; row < 2; ++row) {
            // Just the black squares are drawn; the paint shows in between.
            if ((i + row) % 2 != 0) continue;
            const float z = z0 + static_cast<float>(i) * cell;
            const float y0 = y + (static_cast<float>(row) - 1.0f) * cell * 0.5f;
            for (float side : {-1.0f, 1.0f}) {
                panelX(mb, side * (b.width * 0.5f + 0.004f), {y0, y0 + cell * 0.5f}, {z, z + cell},
                       kBlack);
            }
        }
    }
}

void policeLivery(MeshBuilder& mb, const Body& b) {
    const float z = b.station(0.46f);
    mb.box({.size = {1.0f, 0.06f, 0.26f}, .center = {0.0f, b.roof + 0.03f, z}, .color = kBlack});
    mb.box(
        {.size = {0.46f, 0.12f, 0.22f}, .center = {-0.26f, b.roof + 0.12f, z}, .color = kSirenRed});
    mb.box(
        {.size = {0.46f, 0.12f, 0.22f}, .center = {0.26f, b.roof + 0.12f, z}, .color = kSirenBlue});
    // Dark doors on a white car.
    const float y0 = b.clearance + 0.14f, y1 = b.hood - 0.04f;
    for (float side : {-1.0f, 1.0f}) {
        // A thin box with its inner face 0.001 inside the body and its outer face 0.009 outside,
        // so no gap shows behind it.
        mb.box({.size = {0.01f, y1 - y0, b.length * 0.42f},
                .center = {side * (b.width * 0.5f + 0.004f), (y0 + y1) * 0.5f, b.station(0.48f)},
                .color = kPoliceBlue});
    }
}

void pickupBed(MeshBuilder& mb, const Body& b) {
    // The bed ends 0.04 behind the cabin's base. A level floor at deck height fits because the
    // pickup's hood and deck heights are equal, which makes the belt line flat.
    const float z0 = b.rear + 0.05f, z1 = b.station(b.shape.cabinRearBottom) - 0.04f;
    const float wall = 0.06f, top = b.deck + 0.28f;
    const float w = b.width * 0.5f;
    const glm::vec4 side = b.paint;
    mb.box({.size = {b.width - 2.0f * wall, 0.02f, z1 - z0},
            .center = {0, b.deck + 0.01f, (z0 + z1) * 0.5f},
            .color = kTrim});
    for (float s : {-1.0f, 1.0f}) {
        mb.box({.size = {wall, top - b.deck + 0.02f, z1 - z0 + 0.05f},
                .center = {s * (w - wall * 0.5f), (top + b.deck) * 0.5f, (z0 + z1) * 0.5f},
                .color = side});
    }
    mb.box({.size = {b.width, top - b.deck + 0.02f, wall},
            .center = {0.0f, (top + b.deck) * 0.5f, b.rear + wall * 0.5f},
            .color = side});
}

// Used by both the visible truck and its shadow proxy, so the two keep the same outline. The box
// starts 0.1 below the hood line, sunk into the body, and rises to the full height: 2.85 by
// default, above the cab roof at 2.451.
void cargoBox(MeshBuilder& mb, const Body& b) {
    const float z0 = b.rear + 0.01f, z1 = b.station(b.shape.cabinRearBottom) - 0.1f;
    const float y0 = b.hood - 0.1f;
    mb.box({.size = {b.width + 0.08f, b.height - y0, z1 - z0},
            .center = {0.0f, (b.height + y0) * 0.5f, (z0 + z1) * 0.5f},
            .color = kWhite});
}

void truckBox(MeshBuilder& mb, const Body& b) {
    // These bounds repeat those in cargoBox() and must change with them, or the stripe and the
    // door line would leave the box's faces. The stripe stands 0.01 proud of the box on each side.
    const float z0 = b.rear + 0.01f, z1 = b.station(b.shape.cabinRearBottom) - 0.1f;
    const float y0 = b.hood - 0.1f;
    cargoBox(mb, b);
    // A coloured stripe so the box is recognisably a delivery truck of that paint.
    mb.box({.size = {b.width + 0.1f, 0.3f, z1 - z0 - 0.3f},
            .center = {0.0f, y0 + (b.height - y0) * 0.45f, (z0 + z1) * 0.5f},
            .color = b.paint});
    // Rear doors line.
    mb.box({.size = {0.04f, b.height - y0 - 0.2f, 0.01f},
            .center = {0.0f, (b.height + y0) * 0.5f, z0 - 0.005f},
            .color = kTrim});
}

void spoiler(MeshBuilder& mb, const Body& b) {
    const float z = b.rear + 0.18f;
    mb.box({.size = {b.width - 0.2f, 0.05f, 0.26f},
            .center = {0.0f, b.deck + 0.2f, z},
            .color = b.paint});
    for (float s : {-1.0f, 1.0f}) {
        // The posts run from 0.01 below the deck to 0.19 above it, while the wing's underside is
        // at 0.175, so both ends are buried.
        mb.box({.size = {0.05f, 0.2f, 0.1f},
                .center = {s * (b.width * 0.35f), b.deck + 0.09f, z},
                .color = kTrim});
    }
}

void roofRails(MeshBuilder& mb, const Body& b, const Cabin& cab) {
    // The roof's +x corners, front then rear; s mirrors them to the other side.
    const glm::vec3 front = cab.top[1], rear = cab.top[2];
    for (float s : {-1.0f, 1.0f}) {
        mb.box({.size = {0.05f, 0.06f, front.z - rear.z - 0.1f},
                .center = {s * (front.x - 0.08f), b.roof + 0.03f, (front.z + rear.z) * 0.5f},
                .color = kTrim});
    }
}

}  // namespace

// A value outside the enum gives "car". The views point to string literals, so they stay valid for
// the whole run.
std::string_view carStyleName(CarStyle style) {
    switch (style) {
        case CarStyle::Hatchback:
            return "hatchback";
        case CarStyle::Sedan:
            return "sedan";
        case CarStyle::Suv:
            return "suv";
        case CarStyle::Pickup:
            return "pickup";
        case CarStyle::Van:
            return "van";
        case CarStyle::SportsCoupe:
            return "sports coupe";
        case CarStyle::Taxi:
            return "taxi";
        case CarStyle::Police:
            return "police";
        case CarStyle::SmallTruck:
            return "small truck";
    }
    return "car";
}

glm::vec4 CarMeshBuilder::defaultPaint(CarStyle style) {
    switch (style) {
        case CarStyle::Hatchback:
            return {0.2f, 0.6f, 0.95f, 1.0f};
        case CarStyle::Sedan:
            return {0.85f, 0.2f, 0.22f, 1.0f};
        case CarStyle::Suv:
            return {0.25f, 0.62f, 0.35f, 1.0f};
        case CarStyle::Pickup:
            return {0.95f, 0.55f, 0.15f, 1.0f};
        case CarStyle::Van:
            return {0.35f, 0.8f, 0.8f, 1.0f};
        case CarStyle::SportsCoupe:
            return {0.95f, 0.85f, 0.2f, 1.0f};
        case CarStyle::Taxi:
            return {1.0f, 0.78f, 0.1f, 1.0f};
        case CarStyle::Police:
            return kWhite;
        case CarStyle::SmallTruck:
            return {0.55f, 0.35f, 0.85f, 1.0f};
    }
    return kWhite;
}

CarLayout CarMeshBuilder::layout(const CarBodyDef& def) {
    const Body b = resolve(def);
    CarLayout out;
    out.size = {b.width, b.height, b.length};
    out.wheelbase = b.wheelbase;
    out.wheel.radius = wheelRadius(b);
    out.wheel.width = b.shape.wheelWidth * b.width / b.shape.size.x;
    // Puts the tyre's outer face 0.03 past the body's side, in front of the wheel well decal. For
    // a default sedan the hub lies at 0.89 - 0.105 + 0.03 = 0.815.
    const float x = b.width * 0.5f - out.wheel.width * 0.5f + 0.03f;
    const float y = out.wheel.radius;
    const float z = b.wheelbase * 0.5f;
    // Front pair first, and -x before +x within each pair. With y equal to the radius, the tyres
    // touch the ground at 0.
    out.wheelCenters = {glm::vec3{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
    return out;
}

MeshData CarMeshBuilder::body(const CarBodyDef& def) {
    const Body b = resolve(def);
    const CarLayout lay = layout(def);
    MeshBuilder mb;
    lowerBody(mb, b);
    const bool truck = def.style == CarStyle::SmallTruck;
    const bool police = def.style == CarStyle::Police;
    // A police car's cabin is white whatever paint the def gives, while its lower body takes that
    // paint.
    const Cabin cab = cabin(mb, b, police ? kWhite : b.paint);
    // The truck gets no rear window, as its box stands right behind the cab. The pickup gets a
    // smaller one that starts higher up, from the line after this.
    windows(mb, b, cab, !truck && def.style != CarStyle::Pickup);
    if (def.style == CarStyle::Pickup) pane(mb, cab.rear, 0.15f, 0.85f, 0.3f, 0.85f, b.glass);
    lights(mb, b);
    bumpers(mb, b);
    wheelWells(mb, b, lay);
    mirrors(mb, b, cab);
    switch (def.style) {
        case CarStyle::Taxi:
            taxi(mb, b);
            break;
        case CarStyle::Police:
            policeLivery(mb, b);
            break;
        case CarStyle::Pickup:
            pickupBed(mb, b);
            break;
        case CarStyle::SmallTruck:
            truckBox(mb, b);
            break;
        case CarStyle::SportsCoupe:
            spoiler(mb, b);
            break;
        case CarStyle::Suv:
            roofRails(mb, b, cab);
            break;
        default:
            break;
    }
    return mb.build();
}

// Keeps the large shapes that make the outline and drops windows, lamps, trim and wheels. The
// truck needs its cargo box here, or its shadow would show a bare cab.
MeshData CarMeshBuilder::shadowProxy(const CarBodyDef& def) {
    const Body b = resolve(def);
    MeshBuilder mb;
    mb.extrudeX(sideProfile(b), b.width, b.paint);
    cabin(mb, b, b.paint);
    if (def.style == CarStyle::SmallTruck) cargoBox(mb, b);
    return mb.build();
}

MeshData CarMeshBuilder::wheel(const WheelDef& def) {
    MeshBuilder mb;
    const float w = def.width, r = def.radius;
    // The shift centres the tyre on x = 0, so the mesh can be placed at a hub from layout().
    mb.cylinder(
        {.radius = r, .height = w, .segments = def.segments, .axis = Axis::X, .color = def.tyre},
        glm::translate(glm::mat4(1.0f), {-w * 0.5f, 0.0f, 0.0f}));
    // Rim, spokes and hub are flat layers on both faces of the tyre: they are only ever
    // seen face on, and a wheel is drawn four times per car.
    const glm::vec4 spoke = darker(def.rim, 0.6f), hub = darker(def.rim, 0.75f);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * w * 0.5f;
        // Rim, cross and hub each lie 0.004 further out than the layer below, which keeps them
        // from fighting for depth. The rim has four segments fewer than the tyre, but at least
        // six.
        discX(mb, x + side * 0.004f, r * 0.62f, std::max(def.segments - 4, 6), def.rim);
        // A cross, so a turning wheel visibly turns.
        panelX(mb, x + side * 0.008f, {-r * 0.06f, r * 0.06f}, {-r * 0.55f, r * 0.55f}, spoke);
        // Both bars share one plane, but they have the same colour and the hub disc covers the
        // place where they cross.
        panelX(mb, x + side * 0.008f, {-r * 0.55f, r * 0.55f}, {-r * 0.06f, r * 0.06f}, spoke);
        discX(mb, x + side * 0.012f, r * 0.18f, 6, hub);
    }
    return mb.build();
}

}  // namespace platform::render
