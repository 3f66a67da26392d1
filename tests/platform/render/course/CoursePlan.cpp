/*
 * Lays out the whole course as data and gives the pose formulas for what moves in it. Small mesh
 * builders make the parts; CoursePlan::build places the fixed ones in statics, sharing one mesh
 * between repeated pieces, and stores the moving ones as bare meshes with their cone, hurdle and
 * wheel positions. CoursePoses then computes each pose from the time alone, with no state, so two
 * callers asking for the same t get the same picture. Several positions appear both in the static
 * layout and in the poses, and have to be changed together.
 */
#include "CoursePlan.h"

#include "platform/render/CarMeshBuilder.h"
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace demo {

using namespace platform::render;

namespace {

// Options for one static piece, grouped so that a call in build() names just those that differ
// from the defaults.
struct Part {
    int minQuality = 0;
    bool castsShadow = true;
};

MeshPtr share(MeshData mesh) {
    return std::make_shared<const MeshData>(std::move(mesh));
}
// The two overloads let build() pass either a mesh that is already shared or one made on the spot.
// This one keeps the pointer, so repeated pieces refer to a single mesh.
MeshPtr toPtr(const MeshPtr& mesh) {
    return mesh;
}
// Copies the data into a new shared mesh, so a mesh used more than once should go through share()
// first.
MeshPtr toPtr(const MeshData& mesh) {
    return share(mesh);
}

glm::vec4 rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

const glm::vec4 kGrass = rgb(0.44f, 0.72f, 0.33f);
const glm::vec4 kAsphalt = rgb(0.4f, 0.42f, 0.47f);
const glm::vec4 kPaint = rgb(0.95f, 0.95f, 0.92f);
const glm::vec4 kYellow = rgb(1.0f, 0.82f, 0.15f);
const glm::vec4 kKerb = rgb(0.72f, 0.72f, 0.7f);
const glm::vec4 kRed = rgb(0.9f, 0.22f, 0.2f);
const glm::vec4 kWhite = rgb(0.96f, 0.96f, 0.95f);
const glm::vec4 kOrange = rgb(1.0f, 0.45f, 0.1f);
const glm::vec4 kDark = rgb(0.15f, 0.15f, 0.17f);
const glm::vec4 kTrunk = rgb(0.5f, 0.33f, 0.2f);
const glm::vec4 kLeaf = rgb(0.25f, 0.6f, 0.28f);
const glm::vec4 kLeafLight = rgb(0.45f, 0.72f, 0.25f);
const glm::vec4 kSpeedZone = rgb(0.25f, 0.5f, 0.95f);

// Sixteen bays of 2.9 make a row 46.4 wide, which is why rows start at x = -23.2: that centres
// them on the lot.
constexpr float kBayWidth = 2.9f;
constexpr float kBayDepth = 5.6f;
constexpr float kLine = 0.14f;

// The yaw is applied first, about the model's own origin, and the translation after it, so turning
// a piece never shifts its place.
glm::mat4 at(float x, float y, float z, float yaw = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), {x, y, z}), yaw, {0.0f, 1.0f, 0.0f});
}

// The box is lifted by half its height so that its underside lies at y = 0 and the caller's y is
// the surface it rests on.
MeshData paintLine(float width, float length, const glm::vec4& color) {
    return MeshBuilder()
        .box({.size = {width, 0.01f, length}, .center = {0, 0.005f, 0}, .color = color})
        .build();
}

// Every size and offset is multiplied by scale, so the crown stays seated on the trunk. The crown
// starts below the trunk's top, at 1.1 against 1.4 for a pine of scale 1, which hides the joint.
MeshData tree(bool pine, float scale) {
    MeshBuilder mb;
    mb.cylinder({.radius = 0.18f * scale, .height = 1.4f * scale, .segments = 6, .color = kTrunk});
    if (pine) {
        mb.cone({.radius = 1.5f * scale, .height = 2.2f * scale, .segments = 7, .color = kLeaf},
                at(0, 1.1f * scale, 0));
        // The small yaw keeps the facets of the two seven-sided cones from lining up.
        mb.cone({.radius = 1.1f * scale, .height = 1.9f * scale, .segments = 7, .color = kLeaf},
                at(0, 2.3f * scale, 0, 0.4f));
    } else {
        mb.sphere({.radius = 1.4f * scale, .segments = 7, .rings = 5, .color = kLeafLight},
                  at(0, 2.4f * scale, 0));
        mb.sphere({.radius = 0.9f * scale, .segments = 6, .rings = 4, .color = kLeafLight},
                  at(0.7f * scale, 3.1f * scale, 0.3f * scale));
    }
    return mb.build();
}

// Walls, an overhanging roof slab and a grid of windows on the front (-z) and back. The grid is
// derived from the size: 14 wide and 13 high gives 5 columns and 4 floors, since fractions are
// dropped.
MeshData building(glm::vec3 size, const glm::vec4& wall, const glm::vec4& roof) {
    MeshBuilder mb;
    mb.box({.size = size, .center = {0, size.y * 0.5f, 0}, .color = wall});
    mb.box({.size = {size.x + 0.4f, 0.35f, size.z + 0.4f},
            .center = {0, size.y + 0.17f, 0},
            .color = roof});
    const glm::vec4 glass = rgb(0.35f, 0.55f, 0.75f);
    const int floors = static_cast<int>(size.y / 3.2f);
    const int columns = static_cast<int>(size.x / 2.6f);
    for (int f = 0; f < floors; ++f) {
        for (int c = 0; c < columns; ++c) {
            // Splits the width evenly and takes the middle of each share: 14 over 5 columns is 2.8
            // each, so the centres run from -5.6 to 5.6. With no columns the loop body, and so the
            // division, is not reached.
            const float x = -size.x * 0.5f +
                            (static_cast<float>(c) + 0.5f) * size.x / static_cast<float>(columns);
            const float y = 1.7f + static_cast<float>(f) * 3.2f;
            // The door takes the place of a ground-floor window. With an even count it sits right
            // of the centre in x: 6 columns over 18 put it at 1.5. The continue drops the back
            // window of that column too.
            if (f == 0 && c == columns / 2) {
                mb.box({.size = {1.4f, 2.3f, 0.1f},
                        .center = {x, 1.15f, -size.z * 0.5f},
                        .color = kDark});
                continue;
            }
            // Flat panes just off the walls: two triangles each, not a box's twelve.
            const float zf = -size.z * 0.5f - 0.02f, zb = size.z * 0.5f + 0.02f;
            const float x0 = x - 0.65f, x1 = x + 0.65f, y0 = y - 0.7f, y1 = y + 0.7f;
            // Both corner lists run counter-clockwise as seen from outside, so each pane's normal
            // points away from the wall. Swapping x0 and x1 in one would turn it inwards.
            const glm::vec3 front[4] = {{x1, y0, zf}, {x0, y0, zf}, {x0, y1, zf}, {x1, y1, zf}};
            const glm::vec3 back[4] = {{x0, y0, zb}, {x1, y0, zb}, {x1, y1, zb}, {x0, y1, zb}};
            mb.face(front, glass);
            mb.face(back, glass);
        }
    }
    return mb.build();
}

MeshData jerseyBarrier(const glm::vec4& color) {
    MeshBuilder mb;
    const glm::vec2 profile[] = {{-0.35f, 0.0f}, {0.35f, 0.0f},  {0.3f, 0.25f},
                                 {0.14f, 0.8f},  {-0.14f, 0.8f}, {-0.3f, 0.25f}};
    // Profile across x, extruded along z: build along x and turn it.
    mb.extrudeX(profile, 2.8f, color, at(0, 0, 0, glm::half_pi<float>()));
    return mb.build();
}

// The arm and its light reach out along +z, so the yaw given at placement decides which side is
// lit.
MeshData lampPost() {
    MeshBuilder mb;
    mb.cylinder({.radius = 0.09f, .height = 5.0f, .segments = 6, .color = kDark});
    mb.box({.size = {0.2f, 0.12f, 1.2f}, .center = {0, 5.0f, 0.5f}, .color = kDark});
    mb.box({.size = {0.3f, 0.08f, 0.5f}, .center = {0, 4.92f, 0.9f}, .color = rgb(1, 0.95, 0.7)});
    return mb.build();
}

MeshData coneMesh() {
    MeshBuilder mb;
    mb.box({.size = {0.42f, 0.04f, 0.42f}, .center = {0, 0.02f, 0}, .color = kOrange});
    mb.cone(
        {.radius = 0.17f, .topRadius = 0.035f, .height = 0.7f, .segments = 10, .color = kOrange},
        at(0, 0.04f, 0));
    // The white band must stay just outside the cone it wraps. At its foot the cone has narrowed
    // to about 0.108 against 0.125 here, and at its top to about 0.081 against 0.09.
    mb.cone(
        {.radius = 0.125f, .topRadius = 0.09f, .height = 0.14f, .segments = 10, .color = kWhite},
        at(0, 0.36f, 0));
    return mb.build();
}

MeshData boomPost() {
    MeshBuilder mb;
    mb.box({.size = {0.5f, 1.1f, 0.5f}, .center = {0, 0.55f, 0}, .color = kYellow});
    mb.box({.size = {0.56f, 0.12f, 0.56f}, .center = {0, 1.1f, 0}, .color = kDark});
    return mb.build();
}

// Pivot at the origin, reaching along +x.
MeshData boomArmMesh(float length) {
    MeshBuilder mb;
    const int stripes = 8;
    // A length of 6 gives stripes of 0.75 with centres from 0.375 to 5.625, so the arm starts
    // exactly at the pivot.
    const float s = length / stripes;
    for (int i = 0; i < stripes; ++i) {
        mb.box({.size = {s, 0.14f, 0.1f},
                .center = {(static_cast<float>(i) + 0.5f) * s, 0, 0},
                .color = i % 2 == 0 ? kRed : kWhite});
    }
    return mb.build();
}

MeshData turntableDisc() {
    MeshBuilder mb;
    mb.cylinder(
        {.radius = 4.0f, .height = 0.08f, .segments = 28, .color = rgb(0.55f, 0.57f, 0.62f)});
    // Slightly taller than the disc, 0.09 against 0.08, so that the ring shows above it instead of
    // sharing its surface.
    mb.ring({.innerRadius = 3.4f,
             .outerRadius = 3.6f,
             .height = 0.09f,
             .segments = 28,
             .color = kYellow});
    for (float a : {0.0f, glm::pi<float>()}) {
        // The offset is applied before the turn, so the second arrow lands on the opposite side of
        // the centre and points the other way round.
        mb.arrow({.length = 2.4f,
                  .shaftWidth = 0.35f,
                  .headLength = 0.8f,
                  .headWidth = 1.0f,
                  .thickness = 0.1f,
                  .color = kWhite},
                 at(0, 0, 0, a) * at(1.6f, 0, 0));
    }
    return mb.build();
}

MeshData targetBay() {
    MeshBuilder mb;
    // Inset by 0.15 on each side of the bay. The lift of 0.02 puts it at 0.06 in the world, above
    // the yellow frame, whose top is at 0.055.
    mb.plane({.size = {kBayWidth - 0.3f, kBayDepth - 0.3f}, .color = rgb(0.3f, 1.0f, 0.45f)},
             at(0, 0.02f, 0));
    return mb.build();
}

// Parked cars are scenery. They cast shadows with their coarse stand-in; the wheels,
// mostly under the body, cast none.
void addCar(CoursePlan& plan, CarStyle style, const glm::mat4& model) {
    const CarBodyDef def{.style = style};
    // The number counts pieces, not cars: each car adds a body and four wheels, so consecutive
    // cars are numbered five apart.
    const std::string name = "parked" + std::to_string(plan.statics.size() + 1);
    plan.statics.push_back({.name = name,
                            .mesh = share(CarMeshBuilder::body(def)),
                            .model = model,
                            .shadowProxy = share(CarMeshBuilder::shadowProxy(def))});
    const CarLayout layout = CarMeshBuilder::layout(def);
    const MeshPtr wheel = share(CarMeshBuilder::wheel(layout.wheel));
    // An empty mesh, not a null pointer: null is the default that ordinary pieces carry, while an
    // empty proxy means no shadow.
    const MeshPtr none = share(MeshData{});
    for (const glm::vec3& hub : layout.wheelCenters) {
        // Hubs are given in car space, so the offset goes on the right of the car's matrix.
        plan.statics.push_back({.name = name + "Wheel",
                                .mesh = wheel,
                                .model = model * glm::translate(glm::mat4(1.0f), hub),
                                .shadowProxy = none});
    }
}

}  // namespace

CoursePlan CoursePlan::build() {
    CoursePlan plan;
    std::size_t objects = 0;
    // Appends one piece and counts it as one object. The name takes the size before the push, so
    // numbering starts at 1 and runs on across kinds.
    auto add = [&](const auto& mesh, const glm::mat4& model, Part part = {},
                   const char* kind = "scenery") {
        plan.statics.push_back({.name = kind + std::to_string(plan.statics.size() + 1),
                                .mesh = toPtr(mesh),
                                .model = model,
                                .minQuality = part.minQuality,
                                .castsShadow = part.castsShadow});
        ++objects;
    };

    // Grass round the lot, not under it: every covered pixel costs twice.
    const MeshPtr grassSide =
        share(MeshBuilder().plane({.size = {288.0f, 640.0f}, .color = kGrass}).build());
    const MeshPtr grassEnd =
        share(MeshBuilder().plane({.size = {64.0f, 273.0f}, .color = kGrass}).build());
    // The side strips cover x from 32 to 320 and the end strips z from 47 to 320, which leaves a
    // hole of exactly 64 by 94 for the asphalt.
    add(grassSide, at(-176.0f, 0, 0), {.castsShadow = false});
    add(grassSide, at(176.0f, 0, 0), {.castsShadow = false});
    add(grassEnd, at(0, 0, -183.5f), {.castsShadow = false});
    add(grassEnd, at(0, 0, 183.5f), {.castsShadow = false});
    add(MeshBuilder()
            .box({.size = {64.0f, 0.04f, 94.0f}, .center = {0, 0.02f, 0}, .color = kAsphalt})
            .build(),
        glm::mat4(1.0f), {.castsShadow = false});
    // Kerbs round the lot.
    const MeshPtr kerbLong =
        share(MeshBuilder()
                  .box({.size = {0.4f, 0.18f, 94.8f}, .center = {0, 0.09f, 0}, .color = kKerb})
                  .build());
    const MeshPtr kerbShort =
        share(MeshBuilder()
                  .box({.size = {64.8f, 0.18f, 0.4f}, .center = {0, 0.09f, 0}, .color = kKerb})
                  .build());
    // The kerbs begin where the asphalt ends, at 32 and 47. Each is 0.8 longer than the lot's side
    // so that they meet at the corners.
    add(kerbLong, at(-32.2f, 0, 0));
    add(kerbLong, at(32.2f, 0, 0));
    add(kerbShort, at(0, 0, -47.2f));
    add(kerbShort, at(0, 0, 47.2f));

    // Bays: a north row and a back-to-back middle row.
    const MeshPtr bayLine = share(paintLine(kLine, kBayDepth, kPaint));
    const MeshPtr rowLine = share(paintLine(kBayWidth * 16.0f, kLine, kPaint));
    // The middle rows are one bay depth apart, 4.8 and 10.4, so they touch at z = 7.6. Sixteen
    // bays need seventeen lines, hence the inclusive bound.
    for (float rowZ : {30.8f, 4.8f, 10.4f}) {
        for (int i = 0; i <= 16; ++i) {
            add(bayLine, at(-23.2f + static_cast<float>(i) * kBayWidth, 0.04f, rowZ));
        }
    }
    add(rowLine, at(0, 0.04f, 30.8f - kBayDepth * 0.5f));
    add(rowLine, at(0, 0.04f, 7.6f));
    // The target bay's yellow frame.
    const MeshPtr targetSide = share(paintLine(0.2f, kBayDepth, kYellow));
    const MeshPtr targetEnd = share(paintLine(kBayWidth, 0.2f, kYellow));
    // The centre of bay 8, counted from 0: x = 1.45. CoursePoses::target repeats this expression,
    // and the two must agree for the fill to lie in its frame.
    const float tx = -23.2f + 8.5f * kBayWidth;
    // Raised 0.005 above the white lines, so yellow wins where they overlap.
    add(targetSide, at(tx - kBayWidth * 0.5f, 0.045f, 30.8f));
    add(targetSide, at(tx + kBayWidth * 0.5f, 0.045f, 30.8f));
    add(targetEnd, at(tx, 0.045f, 30.8f + kBayDepth * 0.5f));

    // Lane arrows and the speed zone with its chevrons.
    const MeshPtr laneArrow = share(MeshBuilder().arrow({.length = 3.0f, .color = kPaint}).build());
    for (float z : {-30.0f, -6.0f, 18.0f})
        add(laneArrow, at(0, 0.04f, z));
    add(MeshBuilder()
            .box({.size = {8.0f, 0.01f, 7.0f}, .center = {0, 0.045f, 0}, .color = kSpeedZone})
            .build(),
        at(-14.0f, 0, -30.0f), {.castsShadow = false});
    const MeshPtr chevron = share(MeshBuilder()
                                      .arrow({.length = 1.6f,
                                              .shaftWidth = 0.5f,
                                              .headLength = 0.8f,
                                              .headWidth = 2.2f,
                                              .color = kWhite})
                                      .build());
    // The zone's box tops out at y = 0.05, and the chevrons are laid on that height.
    for (int i = 0; i < 3; ++i)
        add(chevron, at(-14.0f, 0.05f, -32.5f + static_cast<float>(i) * 2.4f));

    // Jersey barriers along both long sides, alternating red and white.
    const MeshPtr barrierRed = share(jerseyBarrier(kRed));
    const MeshPtr barrierWhite = share(jerseyBarrier(kWhite));
    for (int i = 0; i < 30; ++i) {
        // A step of 3.0 for barriers 2.8 long leaves gaps of 0.2. The two sides start with
        // opposite colours.
        const float z = -43.5f + static_cast<float>(i) * 3.0f;
        add(i % 2 == 0 ? barrierRed : barrierWhite, at(-30.8f, 0.04f, z), {}, "barrier");
        add(i % 2 == 0 ? barrierWhite : barrierRed, at(30.8f, 0.04f, z), {}, "barrier");
    }

    // Turntable surround and the boom-gate posts.
    add(MeshBuilder()
            .ring({.innerRadius = 4.05f,
                   .outerRadius = 4.6f,
                   .height = 0.1f,
                   .segments = 28,
                   .color = kDark})
            .build(),
        at(18.0f, 0.0f, -25.0f));
    const MeshPtr post = share(boomPost());
    // These are the x and z of plan.hurdles below; moving a post without its hurdle would leave
    // the arm hanging in the air.
    for (const glm::vec3& p :
         {glm::vec3{-6.0f, 0, -20.0f}, {-24.0f, 0, 18.0f}, {14.0f, 0, 18.0f}}) {
        add(post, at(p.x, 0.04f, p.z));
    }

    const MeshPtr lamp = share(lampPost());
    for (int i = 0; i < 6; ++i) {
        // The first row stands on the line between the middle bays and reaches towards +z; the
        // second is turned by π to reach the other way.
        add(lamp, at(-25.0f + static_cast<float>(i) * 10.0f, 0.04f, 7.6f));
        add(lamp, at(-25.0f + static_cast<float>(i) * 10.0f, 0.04f, -16.0f, glm::pi<float>()));
    }

    // Trees round the lot, buildings beyond the north end. Small shrubs are detail for
    // medium quality and up.
    const MeshPtr pine = share(tree(true, 1.0f)), bigPine = share(tree(true, 1.35f));
    const MeshPtr leafy = share(tree(false, 1.0f)), bigLeafy = share(tree(false, 1.3f));
    for (int i = 0; i < 14; ++i) {
        const float z = -44.0f + static_cast<float>(i) * 7.0f;
        // A fixed scatter from -2 to 2, not a random one, so that each build gives the same
        // course: i = 0, 1, 2, 3, 4 yield -2, 0, 2, -1, 1.
        const float jitter = static_cast<float>((i * 37) % 5) - 2.0f;
        add(i % 2 ? pine : bigLeafy, at(-37.0f + jitter * 0.5f, 0, z + jitter));
        add(i % 3 ? leafy : bigPine, at(37.5f - jitter * 0.4f, 0, z - jitter));
    }
    for (int i = 0; i < 10; ++i) {
        add(i % 2 ? bigPine : leafy,
            at(-40.0f + static_cast<float>(i) * 9.0f, 0, -53.0f - static_cast<float>(i % 3)));
    }
    const MeshPtr shrub = share(
        MeshBuilder().sphere({.radius = 0.7f, .segments = 6, .rings = 4, .color = kLeaf}).build());
    // Shrubs come in pairs: i % 2 picks the side, x = -33.5 or 33.5, and i / 2 the step along z,
    // from -42 to 40.5.
    for (int i = 0; i < 24; ++i) {
        add(shrub,
            at(-33.5f + static_cast<float>(i % 2) * 67.0f, 0.3f,
               -42.0f + static_cast<float>(i / 2) * 7.5f),
            {.minQuality = 1});
    }
    const glm::vec4 roofs = rgb(0.45f, 0.42f, 0.5f);
    add(building({18.0f, 9.6f, 12.0f}, rgb(0.95f, 0.85f, 0.65f), roofs), at(-28.0f, 0, 62.0f));
    add(building({14.0f, 13.0f, 12.0f}, rgb(0.7f, 0.82f, 0.95f), roofs), at(-8.0f, 0, 66.0f));
    add(building({20.0f, 6.4f, 14.0f}, rgb(0.95f, 0.7f, 0.65f), roofs), at(14.0f, 0, 60.0f));
    add(building({12.0f, 16.0f, 12.0f}, rgb(0.85f, 0.9f, 0.8f), roofs), at(34.0f, 0, 68.0f));
    add(building({16.0f, 8.0f, 10.0f}, rgb(0.98f, 0.95f, 0.85f), roofs),
        at(60.0f, 0, 20.0f, -glm::half_pi<float>()));
    add(building({16.0f, 11.0f, 10.0f}, rgb(0.8f, 0.75f, 0.9f), roofs),
        at(-62.0f, 0, -10.0f, glm::half_pi<float>()));

    // Parked cars, every style, some reversed into their bays.
    const CarStyle parked[] = {CarStyle::Sedan,  CarStyle::Suv,         CarStyle::Pickup,
                               CarStyle::Van,    CarStyle::SportsCoupe, CarStyle::Taxi,
                               CarStyle::Police, CarStyle::SmallTruck};
    // Pairs up with parked by index, so both lists need eight entries. Bay 2 has its centre at
    // -23.2 + 2.5 * 2.9 = -15.95.
    const int bays[] = {2, 4, 5, 7, 9, 10, 12, 14};
    for (int i = 0; i < 8; ++i) {
        const float x = -23.2f + (static_cast<float>(bays[i]) + 0.5f) * kBayWidth;
        const bool reversed = i % 3 != 1;
        addCar(plan, parked[i], at(x, 0.04f, 4.8f, reversed ? glm::pi<float>() : 0.0f));
        // addCar writes to statics directly, past the counting in add, so the car is counted here,
        // once for all its pieces.
        ++objects;
    }
    // Bay 8 of this row is the target and has to stay free.
    for (int i : {1, 3, 6, 11}) {
        const float x = -23.2f + (static_cast<float>(i) + 0.5f) * kBayWidth;
        addCar(plan, i % 2 ? CarStyle::Hatchback : CarStyle::Sedan, at(x, 0.04f, 30.8f));
        ++objects;
    }

    // Smaller than statics.size() by 48: twelve cars, each with four wheels that are not counted.
    plan.staticObjects = objects;

    plan.cone = share(coneMesh());
    plan.boomArm = share(boomArmMesh(6.0f));
    plan.turntable = share(turntableDisc());
    plan.target = share(targetBay());
    // Body, shadow and wheel layout all come from this one definition, so the wheels fit the body.
    const CarBodyDef player{.style = CarStyle::Hatchback};
    plan.playerBody = share(CarMeshBuilder::body(player));
    plan.playerShadow = share(CarMeshBuilder::shadowProxy(player));
    const CarLayout layout = CarMeshBuilder::layout(player);
    plan.playerWheel = share(CarMeshBuilder::wheel(layout.wheel));
    plan.playerWheels = layout.wheelCenters;

    // Slalom through the south of the lot and a ring around the turntable.
    for (int i = 0; i < 12; ++i) {
        // Alternates between x = 5.8 and 12.2 while z runs from -38 to -9.4.
        plan.cones.push_back(
            {(i % 2 == 0 ? -3.2f : 3.2f) + 9.0f, 0.0f, -38.0f + static_cast<float>(i) * 2.6f});
    }
    for (int i = 0; i < 10; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 10.0f;
        // A radius of 5.4 keeps the cones clear of the turntable's surround, which ends at 4.6.
        plan.cones.push_back({18.0f + 5.4f * std::cos(a), 0.0f, -25.0f + 5.4f * std::sin(a)});
    }
    plan.hurdles = {{-6.0f, 0.0f, -20.0f}, {-24.0f, 0.0f, 18.0f}, {14.0f, 0.0f, 18.0f}};
    return plan;
}

// Points the way the light travels, downwards, and has unit length.
glm::vec3 CoursePlan::lightDirection() {
    return glm::normalize(glm::vec3(-0.5f, -0.85f, 0.45f));
}

// The index serves as a yaw in radians, which turns each square base differently but repeatably.
// The height is fixed to the asphalt's top; p.y is not used.
glm::mat4 CoursePoses::cone(const glm::vec3& p, std::size_t index) {
    return at(p.x, 0.04f, p.z, static_cast<float>(index));
}

// lift runs from 0 to 1, so the arm turns from level to 1.3 rad; hurdle 0 is at 0.65 when t = 0.
// Each index is 2 rad further on. The 0.35 offset hangs the arm beside the post, not inside it.
// ComponentCourse derives its clip and phase from these numbers.
glm::mat4 CoursePoses::hurdleArm(const glm::vec3& p, std::size_t index, float t) {
    const float lift = 0.5f + 0.5f * std::sin(t * 0.8f + static_cast<float>(index) * 2.0f);
    return glm::rotate(at(p.x, 1.0f, p.z - 0.35f), lift * 1.3f, {0, 0, 1});
}

glm::mat4 CoursePoses::turntable(float t) {
    return at(18.0f, 0.02f, -25.0f, t * 0.4f);
}

glm::mat4 CoursePoses::target() {
    return at(-23.2f + 8.5f * kBayWidth, 0.04f, 30.8f);
}

float CoursePoses::targetAlpha(float t) {
    return 0.55f + 0.25f * std::sin(t * 3.0f);
}

// The player's hatchback rolling up the centre lane.
glm::mat4 CoursePoses::car(float t) {
    // Runs from -16 up to 4 in ten seconds, then jumps back to the start.
    const float z = -16.0f + std::fmod(t * 2.0f, 20.0f);
    // A gentle sway of the nose; x stays at 1.5, so the path itself is straight.
    const float heading = 0.12f * std::sin(t * 0.5f);
    return at(1.5f, 0.04f, z, heading);
}

// Distance over rolling radius. The 2.0 is the speed used in car() and must change with it, or the
// wheels would appear to slip.
float CoursePoses::wheelSpin(float t) {
    return t * 2.0f / 0.31f;
}

// Third-person follow camera.
glm::vec3 CoursePoses::eye(float t) {
    const glm::mat4 c = car(t);
    // A w of 0 leaves the translation out, so this is the car's +z direction alone. At t = 0 the
    // eye is at (1.5, 4.24, -24.5), behind and above the car.
    const glm::vec3 forward = glm::normalize(glm::vec3(c * glm::vec4(0, 0, 1, 0)));
    return glm::vec3(c[3]) - forward * 8.5f + glm::vec3(0, 4.2f, 0);
}

glm::vec3 CoursePoses::look(float t) {
    const glm::mat4 c = car(t);
    const glm::vec3 forward = glm::normalize(glm::vec3(c * glm::vec4(0, 0, 1, 0)));
    // Aims ahead of the car, not at it: (1.5, 0.64, -10) at t = 0.
    return glm::vec3(c[3]) + forward * 6.0f + glm::vec3(0, 0.6f, 0);
}

}  // namespace demo
