/*
 * Builds the levels' props as coloured low-poly meshes and keeps each one under a text key, so
 * that equal requests share one mesh. A typical method turns its size from level units into
 * metres, writes the key from the style and those metres, and gives cached() a lambda that models
 * the prop in metres and scales the result back with units(). The car parts for a given size are
 * the exception: their sizes go to CarMeshBuilder as they come and the mesh is not rescaled. A key
 * has to name whatever changes the shape or colour, otherwise two different props would share a
 * mesh.
 */
#include "game/content/PropMeshes.h"

#include "game/content/LevelFile.h"
#include "platform/render/MeshBuilder.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game::content {

using namespace platform::render;

namespace {

constexpr float kMetres = kLevelScale;  // metres per unit

glm::vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

const glm::vec4 kAsphalt = rgb(0.36f, 0.38f, 0.43f);
const glm::vec4 kConcrete = rgb(0.62f, 0.62f, 0.6f);
const glm::vec4 kGrass = rgb(0.46f, 0.73f, 0.34f);
const glm::vec4 kKerb = rgb(0.78f, 0.78f, 0.75f);
const glm::vec4 kWhite = rgb(0.96f, 0.96f, 0.94f);
const glm::vec4 kYellow = rgb(1.0f, 0.8f, 0.12f);
const glm::vec4 kRed = rgb(0.9f, 0.2f, 0.18f);
const glm::vec4 kOrange = rgb(1.0f, 0.45f, 0.08f);
const glm::vec4 kBlue = rgb(0.22f, 0.48f, 0.95f);
const glm::vec4 kGreen = rgb(0.25f, 0.85f, 0.4f);
const glm::vec4 kDark = rgb(0.16f, 0.16f, 0.18f);
const glm::vec4 kGrey = rgb(0.55f, 0.56f, 0.58f);
const glm::vec4 kTrunk = rgb(0.5f, 0.33f, 0.2f);
const glm::vec4 kLeaf = rgb(0.24f, 0.58f, 0.27f);
const glm::vec4 kLeafLight = rgb(0.45f, 0.72f, 0.25f);
const glm::vec4 kWood = rgb(0.7f, 0.48f, 0.28f);

// Turns about the mesh's own origin, then moves it. The yaw is in radians.
glm::mat4 at(float x, float y, float z, float yawRadians = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, y, z}), yawRadians, {0.0f, 1.0f, 0.0f});
}

// Metres to level units.
MeshData units(MeshData m) {
    for (Vertex& v : m.vertices)
        v.position *= kUnitsPerMetre;
    // The bounds scale along with the vertices; left in metres they would no longer enclose the
    // mesh.
    m.bounds.min *= kUnitsPerMetre;
    m.bounds.max *= kUnitsPerMetre;
    return m;
}

MeshPtr share(MeshData m) {
    return std::make_shared<const MeshData>(std::move(m));
}

// A style that isn't listed here is painted white.
glm::vec4 paintColor(const std::string& style) {
    if (style == "yellow") return kYellow;
    if (style == "blue") return kBlue;
    if (style == "green") return kGreen;
    if (style == "red") return kRed;
    return kWhite;
}

// A flat strip of paint lying just above the asphalt.
void strip(MeshBuilder& mb, glm::vec2 center, glm::vec2 size, const glm::vec4& color,
           float lift = 0.032f) {
    // The box is centred on lift, so the default covers heights 0.026 to 0.038, above the lot's
    // top at 0.02. Layers of paint that overlap need different lifts, or their faces would flicker
    // against each other.
    mb.box(
        {.size = {size.x, 0.012f, size.y}, .center = {center.x, lift, center.y}, .color = color});
}

void jerseySegment(MeshBuilder& mb, float width, float height, float length, float z,
                   const glm::vec4& color) {
    // The sides lean in twice, as on a road barrier. For a width of 0.7 and a height of 0.8 it is
    // 0.7 wide on the ground, about 0.6 at height 0.24 and 0.28 at the top.
    const float w = width * 0.5f;
    const glm::vec2 profile[] = {
        {-w, 0.0f},         {w, 0.0f},           {w * 0.85f, height * 0.3f},
        {w * 0.4f, height}, {-w * 0.4f, height}, {-w * 0.85f, height * 0.3f}};
    // The profile lies across x; build it along x and turn it onto z.
    mb.extrudeX(profile, length, color, at(0, 0, z, glm::half_pi<float>()), 0.02f);
}

}  // namespace

// The position in LevelFile::kCarStyles picks the entry of kAllCarStyles, so both lists must keep
// the same order and a new style goes into both at the same place. An unknown name becomes a
// hatchback.
CarStyle PropMeshes::carStyle(const std::string& name) {
    const auto& names = LevelFile::kCarStyles;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return kAllCarStyles[i];
    return CarStyle::Hatchback;
}

// Maps the size's x, y and z to width, height and length. An alpha of zero means that no paint was
// chosen, and the paint CarBodyDef starts with stays.
CarBodyDef PropMeshes::bodyDef(const std::string& style, glm::vec3 size, glm::vec4 paint) {
    CarBodyDef def{.style = carStyle(style), .length = size.z, .width = size.x, .height = size.y};
    if (paint.a > 0.0f) def.paint = paint;
    return def;
}

MeshPtr PropMeshes::cached(const std::string& key, const std::function<MeshData()>& make) {
    // The lock is held while make() runs, so threads that ask for one key together get a single
    // mesh, and requests for other keys wait meanwhile. If make() throws, nothing is stored and
    // the next request tries again.
    std::lock_guard lock(mutex_);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshPtr mesh = share(make());
    // The map keeps its own reference, so a mesh stays alive for later requests even when no
    // object uses it any more.
    meshes_.emplace(key, mesh);
    return mesh;
}

MeshPtr PropMeshes::cone() {
    return cached("cone", [] {
        MeshBuilder mb;
        mb.box({.size = {0.42f, 0.04f, 0.42f}, .center = {0, 0.02f, 0}, .color = kOrange});
        mb.cone({.radius = 0.17f,
                 .topRadius = 0.035f,
                 .height = 0.7f,
                 .segments = 10,
                 .color = kOrange},
                at(0, 0.04f, 0));
        // The white band has to be a little wider than the cone it wraps: at its lower edge the
        // orange body has a radius of about 0.108 against the band's 0.125.
        mb.cone({.radius = 0.125f,
                 .topRadius = 0.09f,
                 .height = 0.14f,
                 .segments = 10,
                 .color = kWhite},
                at(0, 0.36f, 0));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::bollard() {
    return cached("bollard", [] {
        MeshBuilder mb;
        mb.cylinder({.radius = 0.13f, .height = 0.95f, .segments = 10, .color = kYellow});
        // The dark bands are 0.005 wider than the post, so that they show on its surface.
        mb.cylinder({.radius = 0.135f, .height = 0.12f, .segments = 10, .color = kDark},
                    at(0, 0.6f, 0));
        mb.cylinder({.radius = 0.135f, .height = 0.12f, .segments = 10, .color = kDark},
                    at(0, 0.3f, 0));
        // Centred on the post's top with the same radius, so only its upper half shows, as a dome.
        mb.sphere({.radius = 0.13f, .segments = 10, .rings = 4, .color = kYellow}, at(0, 0.95f, 0));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::barrier(const std::string& style, glm::vec3 size) {
    const glm::vec3 m = size * kMetres;
    // The key rounds to centimetres. Sizes that agree that far share the mesh of whichever was
    // asked for first.
    return cached(fmt::format("barrier {} {:.2f} {:.2f} {:.2f}", style, m.x, m.y, m.z), [=] {
        MeshBuilder mb;
        if (style == "jersey") {
            // Pieces come out near 2 metres long and fill the length exactly: 5 metres gives
            // round(2.5) = 3 pieces of 1.67. The minimum of one keeps a very short barrier visible
            // and the division below valid.
            const int pieces = std::max(1, static_cast<int>(std::round(m.z / 2.0f)));
            const float piece = m.z / static_cast<float>(pieces);
            for (int i = 0; i < pieces; ++i)
                jerseySegment(mb, m.x, m.y, piece - 0.04f,
                              -m.z * 0.5f + (static_cast<float>(i) + 0.5f) * piece,
                              i % 2 == 0 ? kRed : kWhite);
        } else if (style == "block") {
            mb.box({.size = m, .center = {0, m.y * 0.5f, 0}, .color = kConcrete});
            // The band stands out by 0.02 on each side, so that the concrete doesn't hide it.
            mb.box({.size = {m.x + 0.04f, 0.12f, m.z + 0.04f},
                    .center = {0, m.y - 0.06f, 0},
                    .color = kYellow});
        } else if (style == "planter") {
            mb.box({.size = m, .center = {0, m.y * 0.5f, 0}, .color = rgb(0.72f, 0.52f, 0.38f)});
            // The soil is 0.08 inside the rim on each side and rises 0.07 above it.
            mb.box({.size = {m.x - 0.16f, 0.1f, m.z - 0.16f},
                    .center = {0, m.y + 0.02f, 0},
                    .color = rgb(0.35f, 0.25f, 0.15f)});
            // Rounds down, so the bushes have at least 0.9 metres each once there are two or more:
            // a length of 2 gives two, at z = -0.5 and 0.5.
            const int bushes = std::max(1, static_cast<int>(m.z / 0.9f));
            for (int i = 0; i < bushes; ++i) {
                const float z =
                    -m.z * 0.5f + (static_cast<float>(i) + 0.5f) * m.z / static_cast<float>(bushes);
                // The radius follows the width up to 1 metre, so a bush stays narrower than its
                // box: a width of 0.8 gives a radius of 0.336.
                mb.sphere({.radius = std::min(m.x, 1.0f) * 0.42f,
                           .segments = 6,
                           .rings = 4,
                           .color = i % 2 ? kLeaf : kLeafLight},
                          at(0, m.y + 0.15f, z));
            }
        } else {  // crates
            // Any other style ends here. The count follows from length over width, which makes the
            // crates roughly square from above: 4 by 1 metres gives four crates with a pitch of 1
            // metre.
            const int stacks = std::max(1, static_cast<int>(std::round(m.z / m.x)));
            const float s = m.z / static_cast<float>(stacks);
            for (int i = 0; i < stacks; ++i) {
                const float z = -m.z * 0.5f + (static_cast<float>(i) + 0.5f) * s;
                mb.box(
                    {.size = {m.x, m.y, s - 0.05f}, .center = {0, m.y * 0.5f, z}, .color = kWood});
                // A batten round the middle of each crate, slightly larger than the crate so that
                // it shows on the sides.
                mb.box({.size = {m.x + 0.02f, 0.08f, s - 0.02f},
                        .center = {0, m.y * 0.5f, z},
                        .color = rgb(0.55f, 0.36f, 0.2f)});
            }
        }
        return units(mb.build());
    });
}

// The result is in level units. wall() takes its thickness from here and its height from
// wallHeight(), so a change in either reshapes the walls.
float PropMeshes::wallThickness(const std::string& style) {
    if (style == "fence") return 0.3f * kUnitsPerMetre;
    if (style == "hedge") return 1.0f * kUnitsPerMetre;
    if (style == "block") return 0.8f * kUnitsPerMetre;
    return 0.7f * kUnitsPerMetre;
}

// In level units, like the thickness; a jersey wall has no case of its own and gets the last
// value.
float PropMeshes::wallHeight(const std::string& style) {
    if (style == "fence") return 1.2f * kUnitsPerMetre;
    if (style == "hedge") return 1.3f * kUnitsPerMetre;
    if (style == "block") return 0.9f * kUnitsPerMetre;
    return 0.8f * kUnitsPerMetre;
}

MeshPtr PropMeshes::wall(const std::string& style, float length) {
    const float l = length * kMetres;
    // Thickness and height follow from the style, so the style and the length are enough for the
    // key.
    return cached(fmt::format("wall {} {:.2f}", style, l), [=] {
        MeshBuilder mb;
        const float t = wallThickness(style) * kMetres;
        const float h = wallHeight(style) * kMetres;
        if (style == "jersey") {
            const int pieces = std::max(1, static_cast<int>(std::round(l / 2.0f)));
            const float piece = l / static_cast<float>(pieces);
            for (int i = 0; i < pieces; ++i)
                jerseySegment(mb, t, h, piece - 0.04f,
                              -l * 0.5f + (static_cast<float>(i) + 0.5f) * piece,
                              i % 2 == 0 ? kRed : kWhite);
        } else if (style == "fence") {
            // One post more than there are spans, since both ends get one: 10 metres gives four
            // spans and five posts, at -5, -2.5, 0, 2.5 and 5. The minimum of two keeps posts - 1
            // from being zero in the division below.
            const int posts = std::max(2, static_cast<int>(std::round(l / 2.5f)) + 1);
            for (int i = 0; i < posts; ++i) {
                const float z =
                    -l * 0.5f + l * static_cast<float>(i) / static_cast<float>(posts - 1);
                mb.box({.size = {0.12f, h, 0.12f}, .center = {0, h * 0.5f, z}, .color = kDark});
            }
            // The rail heights are meant for a fence 1.2 metres high and scale with h if that
            // changes.
            for (float y : {0.45f, 0.85f})
                mb.box({.size = {0.06f, 0.1f, l}, .center = {0, y * h / 1.2f, 0}, .color = kGreen});
            // Thinner than the rails and the posts, so both stand out from the mesh panel on
            // either side.
            mb.box({.size = {0.04f, h * 0.85f, l},
                    .center = {0, h * 0.5f, 0},
                    .color = rgb(0.3f, 0.55f, 0.35f)});
        } else if (style == "hedge") {
            // The dark part fills the lower 80 percent and the lighter, narrower top the rest;
            // they meet at 0.8 h, which is 1.04 metres for a hedge of 1.3.
            mb.box({.size = {t, h * 0.8f, l}, .center = {0, h * 0.4f, 0}, .color = kLeaf});
            mb.box({.size = {t * 0.8f, h * 0.2f, l - 0.1f},
                    .center = {0, h * 0.9f, 0},
                    .color = kLeafLight});
        } else {
            // Blocks are near 1.6 metres long, with a gap of 0.06 between them: 8 metres gives
            // five.
            const int blocks = std::max(1, static_cast<int>(std::round(l / 1.6f)));
            const float b = l / static_cast<float>(blocks);
            for (int i = 0; i < blocks; ++i)
                mb.box({.size = {t, h, b - 0.06f},
                        .center = {0, h * 0.5f, -l * 0.5f + (static_cast<float>(i) + 0.5f) * b},
                        .color = i % 2 ? kConcrete : rgb(0.7f, 0.7f, 0.68f)});
        }
        return units(mb.build());
    });
}

MeshPtr PropMeshes::parkedCar(const std::string& style, glm::vec4 paint) {
    // Alpha is part of the key because zero alpha means the default paint, whatever the other
    // three values are.
    return cached(fmt::format("parked {} {:.2f} {:.2f} {:.2f} {:.1f}", style, paint.r, paint.g,
                              paint.b, paint.a),
                  [=] {
                      const CarBodyDef def = bodyDef(style, glm::vec3(0.0f), paint);
                      const CarLayout layout = CarMeshBuilder::layout(def);
                      MeshBuilder mb(CarMeshBuilder::body(def));
                      // The wheel is built once and copied to each hub, so a parked car is one
                      // mesh whose wheels can't turn by themselves. The builder works in metres,
                      // hence units() at the end.
                      const MeshData wheel = CarMeshBuilder::wheel(layout.wheel);
                      for (const glm::vec3& hub : layout.wheelCenters)
                          mb.append(wheel, glm::translate(glm::mat4(1.0f), hub));
                      return units(mb.build());
                  });
}

MeshPtr PropMeshes::bayLines(int count, glm::vec2 baySize) {
    const glm::vec2 s = baySize * kMetres;
    return cached(fmt::format("bays {} {:.2f} {:.2f}", count, s.x, s.y), [=] {
        MeshBuilder mb;
        // Neighbouring bays share a line, so count bays need count + 1 lines: three bays of 2.5
        // metres put them at x = -3.75, -1.25, 1.25 and 3.75.
        const float width = s.x * static_cast<float>(count);
        for (int i = 0; i <= count; ++i)
            strip(mb, {-width * 0.5f + s.x * static_cast<float>(i), 0.0f}, {0.12f, s.y}, kWhite);
        // Closes the +z end; cars enter from -z. The extra 0.12 covers the outer halves of the two
        // outermost lines, so the corners are full.
        strip(mb, {0.0f, s.y * 0.5f}, {width + 0.12f, 0.12f}, kWhite);
        return units(mb.build());
    });
}

MeshPtr PropMeshes::paint(glm::vec2 size, const std::string& style) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("paint {} {:.2f} {:.2f}", style, s.x, s.y), [=] {
        MeshBuilder mb;
        if (style == "zebra") {
            // The bars lie side by side along x and run the full depth in z. A width of 4 metres
            // gives four bars with a pitch of 1, each 0.55 wide with 0.45 of asphalt between them.
            const int bars = std::max(1, static_cast<int>(s.x / 1.0f));
            const float b = s.x / static_cast<float>(bars);
            for (int i = 0; i < bars; ++i)
                strip(mb, {-s.x * 0.5f + (static_cast<float>(i) + 0.5f) * b, 0.0f},
                      {b * 0.55f, s.y}, kWhite);
        } else {
            strip(mb, {0, 0}, s, paintColor(style));
        }
        return units(mb.build());
    });
}

MeshPtr PropMeshes::arrow(float length, const std::string& style) {
    const float l = length * kMetres;
    return cached(fmt::format("arrow {} {:.2f}", style, l), [=] {
        MeshBuilder mb;
        // The head takes 40 percent of a short arrow and stops growing at 0.9: a length of 1.5
        // gets a head of 0.6, and from 2.25 on it stays at 0.9.
        mb.arrow({.length = l,
                  .shaftWidth = 0.3f,
                  .headLength = std::min(0.9f, l * 0.4f),
                  .headWidth = 0.95f,
                  .thickness = 0.012f,
                  .color = paintColor(style)},
                 at(0, 0.03f, 0));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::speedStrip(glm::vec2 size) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("speed {:.2f} {:.2f}", s.x, s.y), [=] {
        MeshBuilder mb;
        strip(mb, {0, 0}, s, kBlue, 0.03f);
        // At least 2.2 metres of strip per arrow, unless the strip is shorter than that. A length
        // of 6 gives two arrows with a step of 3, at z = -1.5 and 1.5, each 1.8 long.
        const int chevrons = std::max(1, static_cast<int>(s.y / 2.2f));
        const float step = s.y / static_cast<float>(chevrons);
        for (int i = 0; i < chevrons; ++i) {
            // Both lengths are limited by the step, so that arrows on a short strip don't run into
            // each other. They lie at 0.038, above the blue paint's top at 0.036.
            mb.arrow({.length = std::min(1.8f, step * 0.8f),
                      .shaftWidth = std::min(0.6f, s.x * 0.2f),
                      .headLength = std::min(0.9f, step * 0.4f),
                      .headWidth = s.x * 0.7f,
                      .thickness = 0.012f,
                      .color = kWhite},
                     at(0, 0.038f, -s.y * 0.5f + (static_cast<float>(i) + 0.5f) * step));
        }
        return units(mb.build());
    });
}

MeshPtr PropMeshes::finishBay(glm::vec2 size) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("finish {:.2f} {:.2f}", s.x, s.y), [=] {
        MeshBuilder mb;
        // The green ends 0.15 inside the bay's edge and the yellow lines reach 0.1 inwards, which
        // leaves a thin rim of asphalt between them.
        strip(mb, {0, 0}, {s.x - 0.3f, s.y - 0.3f}, rgb(0.3f, 0.78f, 0.42f), 0.028f);
        const float line = 0.2f;
        // Three sides get a line and -z stays open as the way in, the same layout as in
        // bayLines(). The lifts rise from green to yellow to the white letter, so that each covers
        // the one below.
        strip(mb, {-s.x * 0.5f, 0}, {line, s.y}, kYellow, 0.034f);
        strip(mb, {s.x * 0.5f, 0}, {line, s.y}, kYellow, 0.034f);
        strip(mb, {0, s.y * 0.5f}, {s.x + line, line}, kYellow, 0.034f);
        // A big painted P in the middle of the bay.
        const float h = std::min(s.y * 0.35f, 2.0f);
        // The letter's width and stroke follow its height: a bay 6 metres long reaches the limit
        // of 2, which gives a width of 1.1 and a stroke of 0.32.
        const float w = h * 0.55f;
        const float t = h * 0.16f;
        // Read from the bay's open end: +x is the driver's left.
        strip(mb, {w * 0.5f, 0}, {t, h}, kWhite, 0.036f);
        // Top bar, middle bar and the right side of the bowl. The bowl takes the half of the
        // height towards +z, so the letter's head points to the closed end.
        strip(mb, {0.0f, h * 0.5f - t * 0.5f}, {w, t}, kWhite, 0.036f);
        strip(mb, {0.0f, t * 0.5f}, {w, t}, kWhite, 0.036f);
        strip(mb, {-w * 0.5f, h * 0.25f}, {t, h * 0.5f}, kWhite, 0.036f);
        return units(mb.build());
    });
}

MeshPtr PropMeshes::hurdleArm(HurdleMotion motion, float length) {
    const float l = length * kMetres;
    return cached(fmt::format("hurdle {} {:.2f}", static_cast<int>(motion), l), [=] {
        MeshBuilder mb;
        // Stripes are at least 0.6 metres wide, apart from arms so short that the minimum of two
        // applies: 4 metres gives six stripes of 0.67.
        const int stripes = std::max(2, static_cast<int>(l / 0.6f));
        const float s = l / static_cast<float>(stripes);
        if (motion == HurdleMotion::Slide) {
            // A gate panel on little wheels, centred on its origin along x.
            for (int i = 0; i < stripes; ++i)
                mb.box({.size = {s, 0.7f, 0.25f},
                        .center = {-l * 0.5f + (static_cast<float>(i) + 0.5f) * s, 0.75f, 0},
                        .color = i % 2 == 0 ? kRed : kWhite});
            // The rail spans heights 0.26 to 0.38 and so links the wheels, which reach up to 0.28,
            // with the panel that starts at 0.4.
            mb.box({.size = {l, 0.12f, 0.35f}, .center = {0, 0.32f, 0}, .color = kDark});
            for (float x : {-l * 0.4f, l * 0.4f})
                mb.cylinder({.radius = 0.14f,
                             .height = 0.12f,
                             .segments = 8,
                             .axis = Axis::Z,
                             .color = kDark},
                            at(x, 0.14f, -0.06f));
        } else {
            // A boom reaching along +x from its pivot, at arm height.
            const float y = motion == HurdleMotion::Lift ? 0.0f : 0.95f;
            // A lifting boom has its axis at the mesh's origin, so that a turn about the origin
            // raises it from its hinge, and whoever places it supplies the height. The other booms
            // carry the height of 0.95 in the mesh and have their origin at the ground.
            for (int i = 0; i < stripes; ++i)
                mb.box({.size = {s, 0.18f, 0.14f},
                        .center = {(static_cast<float>(i) + 0.5f) * s, y, 0},
                        .color = i % 2 == 0 ? kRed : kWhite});
            // A swinging boom gets a leg near its far end. It reaches up into the boom and stops
            // 0.075 above the ground, so that it doesn't scrape.
            if (motion == HurdleMotion::Swing)
                mb.box(
                    {.size = {0.12f, 0.85f, 0.12f}, .center = {l - 0.1f, 0.5f, 0}, .color = kDark});
        }
        return units(mb.build());
    });
}

// The post doesn't depend on the arm's length, so the motion alone is the key.
MeshPtr PropMeshes::hurdlePost(HurdleMotion motion) {
    return cached(fmt::format("hurdle post {}", static_cast<int>(motion)), [=] {
        MeshBuilder mb;
        mb.box({.size = {0.55f, 1.15f, 0.55f}, .center = {0, 0.575f, 0}, .color = kYellow});
        mb.box({.size = {0.6f, 0.12f, 0.6f}, .center = {0, 1.15f, 0}, .color = kDark});
        if (motion != HurdleMotion::Slide)
            mb.cylinder(
                {.radius = 0.16f, .height = 0.3f, .segments = 8, .axis = Axis::Z, .color = kDark},
                at(0, 0.95f, -0.15f));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::turntableDisc(float radius) {
    const float r = radius * kMetres;
    return cached(fmt::format("disc {:.2f}", r), [=] {
        MeshBuilder mb;
        mb.cylinder({.radius = r, .height = 0.06f, .segments = 32, .color = kGrey});
        // Disc, ring and arrows get growing heights (0.06, 0.07, 0.075), so each marking shows
        // above what it lies on.
        mb.ring({.innerRadius = r * 0.84f,
                 .outerRadius = r * 0.9f,
                 .height = 0.07f,
                 .segments = 32,
                 .color = kYellow});
        // Each arrow is first moved out along x and then turned about the centre. Half a turn puts
        // the second one on the far side pointing the opposite way, so the pair shows a rotation.
        for (float a : {0.0f, glm::pi<float>()})
            mb.arrow({.length = r * 0.55f,
                      .shaftWidth = 0.4f,
                      .headLength = 0.8f,
                      .headWidth = 1.1f,
                      .thickness = 0.075f,
                      .color = kWhite},
                     at(0, 0, 0, a) * at(r * 0.45f, 0, 0));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::turntableRim(float radius) {
    const float r = radius * kMetres;
    return cached(fmt::format("rim {:.2f}", r), [=] {
        MeshBuilder mb;
        // Starts 0.02 outside the disc's radius, so the disc can turn within it without the two
        // touching.
        mb.ring({.innerRadius = r + 0.02f,
                 .outerRadius = r + 0.45f,
                 .height = 0.05f,
                 .segments = 32,
                 .color = kDark});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::tree(const std::string& style, float scale) {
    // scale is a plain factor and not a length, so it needs no conversion. It is built into the
    // mesh, and each scale, to two decimals, gets a mesh of its own.
    return cached(fmt::format("tree {} {:.2f}", style, scale), [=] {
        MeshBuilder mb;
        const float s = scale;
        mb.cylinder({.radius = 0.18f * s, .height = 1.4f * s, .segments = 6, .color = kTrunk});
        if (style == "pine") {
            // The lower cone covers the top of the trunk, and the upper one starts inside the
            // lower. Its turn of 0.4 radians keeps the edges of the two seven-sided cones from
            // lining up.
            mb.cone({.radius = 1.5f * s, .height = 2.2f * s, .segments = 7, .color = kLeaf},
                    at(0, 1.1f * s, 0));
            mb.cone({.radius = 1.1f * s, .height = 1.9f * s, .segments = 7, .color = kLeaf},
                    at(0, 2.3f * s, 0, 0.4f));
        } else {
            // The crown reaches down to 1.0 s and so hides the trunk's end at 1.4 s. The smaller
            // sphere off the middle makes the outline uneven.
            mb.sphere({.radius = 1.4f * s, .segments = 7, .rings = 5, .color = kLeafLight},
                      at(0, 2.4f * s, 0));
            mb.sphere({.radius = 0.9f * s, .segments = 6, .rings = 4, .color = kLeafLight},
                      at(0.7f * s, 3.1f * s, 0.3f * s));
        }
        return units(mb.build());
    });
}

MeshPtr PropMeshes::bush(float scale) {
    return cached(fmt::format("bush {:.2f}", scale), [=] {
        MeshBuilder mb;
        // The centre is only half a radius above the ground, so the bush is cut off flat below: at
        // scale 1 it reaches from -0.35 to 1.05.
        mb.sphere({.radius = 0.7f * scale, .segments = 6, .rings = 4, .color = kLeaf},
                  at(0, 0.35f * scale, 0));
        mb.sphere({.radius = 0.5f * scale, .segments = 6, .rings = 4, .color = kLeafLight},
                  at(0.45f * scale, 0.3f * scale, 0.2f * scale));
        return units(mb.build());
    });
}

MeshPtr PropMeshes::lamp() {
    return cached("lamp", [] {
        MeshBuilder mb;
        mb.cylinder({.radius = 0.09f, .height = 5.0f, .segments = 6, .color = kDark});
        // The arm reaches from the pole along +z with the light under its end, so the object's yaw
        // decides which way the lamp looks.
        mb.box({.size = {0.2f, 0.12f, 1.2f}, .center = {0, 5.0f, 0.5f}, .color = kDark});
        mb.box({.size = {0.3f, 0.08f, 0.5f},
                .center = {0, 4.92f, 0.9f},
                .color = rgb(1, 0.95f, 0.7f)});
        mb.cylinder({.radius = 0.25f, .height = 0.3f, .segments = 6, .color = kGrey});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::building(glm::vec3 size, glm::vec4 color) {
    const glm::vec3 m = size * kMetres;
    return cached(fmt::format("building {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f}", m.x, m.y, m.z,
                              color.r, color.g, color.b),
                  [=] {
                      MeshBuilder mb;
                      mb.box({.size = m, .center = {0, m.y * 0.5f, 0}, .color = color});
                      // The roof overhangs the walls by 0.2 on each side and starts 0.005 below
                      // their top, which leaves no slit.
                      mb.box({.size = {m.x + 0.4f, 0.35f, m.z + 0.4f},
                              .center = {0, m.y + 0.17f, 0},
                              .color = rgb(0.45f, 0.42f, 0.5f)});
                      const glm::vec4 glass = rgb(0.35f, 0.55f, 0.75f);
                      // Storeys are 3.2 metres and window columns at least 2.6, both rounded down.
                      // A house 12 wide and 9 high gets two floors and four columns, with windows
                      // at x = -4.5, -1.5, 1.5 and 4.5 and at heights 1.7 and 4.9.
                      const int floors = std::max(1, static_cast<int>(m.y / 3.2f));
                      const int columns = std::max(1, static_cast<int>(m.x / 2.6f));
                      for (int f = 0; f < floors; ++f) {
                          for (int c = 0; c < columns; ++c) {
                              const float x = -m.x * 0.5f + (static_cast<float>(c) + 0.5f) * m.x /
                                                                static_cast<float>(columns);
                              const float y = 1.7f + static_cast<float>(f) * 3.2f;
                              // The door takes the place of the ground floor window in the middle
                              // column, or right of the middle when the count is even: column 2 of
                              // 4. The -z side is the front.
                              if (f == 0 && c == columns / 2) {
                                  mb.box({.size = {1.4f, 2.3f, 0.1f},
                                          .center = {x, 1.15f, -m.z * 0.5f},
                                          .color = kDark});
                                  continue;
                              }
                              // The panes float 0.02 outside the walls, since faces in the same
                              // plane would flicker.
                              const float zf = -m.z * 0.5f - 0.02f, zb = m.z * 0.5f + 0.02f;
                              const float x0 = x - 0.65f, x1 = x + 0.65f, y0 = y - 0.7f,
                                          y1 = y + 0.7f;
                              // Corners run counter-clockwise as seen from outside, which is why
                              // the front starts at x1 and the back at x0. Swapping them would
                              // turn the panes towards the wall.
                              const glm::vec3 front[4] = {
                                  {x1, y0, zf}, {x0, y0, zf}, {x0, y1, zf}, {x1, y1, zf}};
                              const glm::vec3 back[4] = {
                                  {x0, y0, zb}, {x1, y0, zb}, {x1, y1, zb}, {x0, y1, zb}};
                              mb.face(front, glass);
                              mb.face(back, glass);
                          }
                      }
                      return units(mb.build());
                  });
}

MeshPtr PropMeshes::bench() {
    return cached("bench", [] {
        MeshBuilder mb;
        for (float x : {-0.7f, 0.7f})
            mb.box({.size = {0.08f, 0.45f, 0.45f}, .center = {x, 0.22f, 0}, .color = kDark});
        mb.box({.size = {1.7f, 0.07f, 0.45f}, .center = {0, 0.46f, 0}, .color = kWood});
        // The backrest is at +z, so someone on the bench looks along -z.
        mb.box({.size = {1.7f, 0.35f, 0.06f}, .center = {0, 0.72f, 0.22f}, .color = kWood});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::bin() {
    return cached("bin", [] {
        MeshBuilder mb;
        mb.cylinder(
            {.radius = 0.28f, .height = 0.85f, .segments = 8, .color = rgb(0.2f, 0.55f, 0.3f)});
        // The lid is 0.03 wider than the bin all round.
        mb.cylinder({.radius = 0.31f, .height = 0.08f, .segments = 8, .color = kDark},
                    at(0, 0.85f, 0));
        return units(mb.build());
    });
}

// Post and board are separate meshes, so the board can turn while the post stands still.
MeshPtr PropMeshes::signPost() {
    return cached("sign post", [] {
        MeshBuilder mb;
        mb.cylinder({.radius = 0.08f, .height = 3.0f, .segments = 6, .color = kGrey});
        mb.cylinder({.radius = 0.3f, .height = 0.15f, .segments = 8, .color = kDark});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::signBoard() {
    return cached("sign board", [] {
        MeshBuilder mb;
        // A round "P" sign on both faces, turning about the post.
        mb.cylinder(
            {.radius = 0.7f, .height = 0.08f, .segments = 16, .axis = Axis::Z, .color = kBlue},
            at(0, 0, -0.04f));
        for (float z : {-0.05f, 0.05f}) {
            // Moves the strokes outwards on either face, to 0.06 from the middle plane, clear of
            // the disc's faces at 0.04.
            const float d = z < 0 ? -0.01f : 0.01f;
            mb.box({.size = {0.14f, 0.8f, 0.02f}, .center = {-0.15f, 0, z + d}, .color = kWhite});
            mb.box(
                {.size = {0.36f, 0.13f, 0.02f}, .center = {0.02f, 0.33f, z + d}, .color = kWhite});
            mb.box(
                {.size = {0.36f, 0.13f, 0.02f}, .center = {0.02f, 0.02f, z + d}, .color = kWhite});
            mb.box(
                {.size = {0.13f, 0.44f, 0.02f}, .center = {0.17f, 0.18f, z + d}, .color = kWhite});
        }
        return units(mb.build());
    });
}

MeshPtr PropMeshes::lot(glm::vec2 size, const std::string& style) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("lot {} {:.2f} {:.2f}", style, s.x, s.y), [=] {
        MeshBuilder mb;
        // The slab is centred on the ground plane, so its surface lies at 0.02, the height that
        // the paint's lifts are chosen for. Any style but "concrete" gives asphalt.
        mb.box({.size = {s.x, 0.04f, s.y},
                .center = {0, 0.0f, 0},
                .color = style == "concrete" ? kConcrete : kAsphalt});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::kerbs(glm::vec2 size) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("kerbs {:.2f} {:.2f}", s.x, s.y), [=] {
        MeshBuilder mb;
        // The two side kerbs are 0.7 longer than the lot, so that they fill the corners and the
        // end kerbs need only the lot's own width. Each overlaps the lot by 0.005, which leaves no
        // gap at the edge.
        mb.box({.size = {0.35f, 0.16f, s.y + 0.7f},
                .center = {-s.x * 0.5f - 0.17f, 0.06f, 0},
                .color = kKerb});
        mb.box({.size = {0.35f, 0.16f, s.y + 0.7f},
                .center = {s.x * 0.5f + 0.17f, 0.06f, 0},
                .color = kKerb});
        mb.box({.size = {s.x, 0.16f, 0.35f},
                .center = {0, 0.06f, -s.y * 0.5f - 0.17f},
                .color = kKerb});
        mb.box({.size = {s.x, 0.16f, 0.35f},
                .center = {0, 0.06f, s.y * 0.5f + 0.17f},
                .color = kKerb});
        return units(mb.build());
    });
}

MeshPtr PropMeshes::grass(glm::vec2 size) {
    const glm::vec2 s = size * kMetres;
    return cached(fmt::format("grass {:.2f} {:.2f}", s.x, s.y), [=] {
        // Round the lot, not under it: every covered pixel costs twice.
        MeshBuilder mb;
        const float margin = 120.0f;
        const float w = s.x + 2 * margin, l = s.y + 2 * margin;
        // The side planes take the full length with both margins and the end planes only the lot's
        // width, so the four don't overlap. A lot of 34 by 26 gets sides of 120 by 266 centred at
        // x = -77 and 77, and ends of 34 by 120 at z = -73 and 73.
        mb.plane({.size = {margin, l}, .color = kGrass}, at(-(s.x + margin) * 0.5f, -0.01f, 0));
        mb.plane({.size = {margin, l}, .color = kGrass}, at((s.x + margin) * 0.5f, -0.01f, 0));
        mb.plane({.size = {s.x, margin}, .color = kGrass}, at(0, -0.01f, -(s.y + margin) * 0.5f));
        mb.plane({.size = {s.x, margin}, .color = kGrass}, at(0, -0.01f, (s.y + margin) * 0.5f));
        (void)w;
        return units(mb.build());
    });
}

MeshPtr PropMeshes::carBody(const std::string& style, glm::vec3 size, glm::vec4 paint) {
    return cached(fmt::format("car {} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f}", style, size.x,
                              size.y, size.z, paint.r, paint.g, paint.b),
                  [=] { return CarMeshBuilder::body(bodyDef(style, size, paint)); });
}

MeshPtr PropMeshes::carShadow(const std::string& style, glm::vec3 size) {
    // Paint has no part in the shadow's shape, so it is left out of the key and of the body
    // definition.
    return cached(fmt::format("car shadow {} {:.2f} {:.2f} {:.2f}", style, size.x, size.y, size.z),
                  [=] { return CarMeshBuilder::shadowProxy(bodyDef(style, size)); });
}

MeshPtr PropMeshes::carWheel(const std::string& style, glm::vec3 size) {
    // The wheel comes from the layout of the same definition that shapes the body, so it fits the
    // body of equal style and size.
    return cached(
        fmt::format("car wheel {} {:.2f} {:.2f} {:.2f}", style, size.x, size.y, size.z),
        [=] { return CarMeshBuilder::wheel(CarMeshBuilder::layout(bodyDef(style, size)).wheel); });
}

MeshPtr PropMeshes::reversingLights(const std::string& style, glm::vec3 size) {
    return cached(fmt::format("reversing {} {:.2f} {:.2f} {:.2f}", style, size.x, size.y, size.z),
                  [=] {
                      const CarLayout layout = CarMeshBuilder::layout(bodyDef(style, size));
                      MeshBuilder mb;
                      // The lamps sit across the car's rear face, which is at -z: they reach 0.01
                      // into the body, so no gap shows, and stand out by 0.05.
                      const float z = -layout.size.z * 0.5f - 0.02f;
                      // Both the height and the spacing follow the layout: a wheel radius of 0.32
                      // puts the lamps at 0.67, and a width of 1.8 puts them at x = -0.54 and
                      // 0.54.
                      const float y = layout.wheel.radius + 0.35f;
                      for (float x : {-layout.size.x * 0.3f, layout.size.x * 0.3f})
                          mb.box({.size = {0.28f, 0.12f, 0.06f},
                                  .center = {x, y, z},
                                  .color = rgb(1.0f, 1.0f, 0.92f)});
                      return mb.build();
                  });
}

}  // namespace game::content
