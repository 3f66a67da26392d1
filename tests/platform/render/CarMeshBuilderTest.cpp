/*
 * Builds car bodies, shadow proxies and wheels, and checks the meshes against the layout that
 * gives their size and wheel places. Body and layout are made from the same definition, because
 * they agree only then. Shared mesh checks cover the general soundness of the geometry; the tests
 * here add what is particular to cars, such as proportions, paint and how parts line up.
 */
#include "platform/render/CarMeshBuilder.h"

#include "MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform::render {
namespace {

using render_test::expectWellFormed;

TEST(CarMeshBuilder, EveryStyleIsWellFormedAndSitsInItsFrame) {
    for (CarStyle style : kAllCarStyles) {
        SCOPED_TRACE(std::string(carStyleName(style)));
        // Only the style is set; the sizes left out are filled in by the style, so the expected
        // values are read from the layout.
        const CarBodyDef def{.style = style};
        const MeshData body = CarMeshBuilder::body(def);
        expectWellFormed(body);
        const CarLayout layout = CarMeshBuilder::layout(def);
        const glm::vec3 size = layout.size;

        // Standing on the ground, centred across, about as big as the layout says;
        // roof signs and light bars may stick up a little.
        EXPECT_GE(body.bounds.min.y, 0.0f);
        EXPECT_NEAR(body.bounds.center().x, 0.0f, 1e-4f);
        EXPECT_NEAR(body.bounds.max.z - body.bounds.min.z, size.z, 0.03f);
        EXPECT_NEAR(body.bounds.max.x - body.bounds.min.x, size.x, 0.35f);  // mirrors
        EXPECT_GE(body.bounds.max.y, size.y - 0.01f);
        EXPECT_LE(body.bounds.max.y, size.y + 0.35f);

        // Wheels: on the ground, symmetric about the wheelbase centre, under the body.
        const auto& w = layout.wheelCenters;
        for (const glm::vec3& hub : w) {
            // A hub as high as the wheel's radius puts the tyre's lowest point exactly on y = 0.
            EXPECT_FLOAT_EQ(hub.y, layout.wheel.radius);
            EXPECT_NEAR(std::abs(hub.z), layout.wheelbase * 0.5f, 1e-5f);
            EXPECT_GT(hub.z - layout.wheel.radius, body.bounds.min.z);
            EXPECT_LT(hub.z + layout.wheel.radius, body.bounds.max.z);
            // Half the tyre's width is added to the hub's offset to get its outer face, which may
            // stand out at most 0.1 m past the body's nominal side.
            EXPECT_LT(std::abs(hub.x) + layout.wheel.width * 0.5f, size.x * 0.5f + 0.1f);
        }
        // Fixes the order of the wheel array: the first two differ in the sign of x, and the front
        // pair comes before the rear. Positive z is forward.
        EXPECT_LT(w[0].x, 0.0f);
        EXPECT_GT(w[1].x, 0.0f);
        EXPECT_GT(w[0].z, 0.0f);  // front
        EXPECT_LT(w[2].z, 0.0f);  // rear
        EXPECT_GT(layout.wheelbase, size.z * 0.45f);
    }
}

TEST(CarMeshBuilder, HatchbackHasTheReferenceSize) {
    const CarLayout layout = CarMeshBuilder::layout({});
    EXPECT_FLOAT_EQ(layout.size.z, 3.9f);
    EXPECT_FLOAT_EQ(layout.size.x, 1.7f);
    EXPECT_FLOAT_EQ(layout.size.y, 1.5f);
}

TEST(CarMeshBuilder, SizeAndPaintFollowTheDefinition) {
    const glm::vec4 paint{0.1f, 0.9f, 0.2f, 1.0f};
    const CarBodyDef def{
        .style = CarStyle::Sedan, .length = 5.5f, .width = 2.0f, .height = 1.6f, .paint = paint};
    const MeshData body = CarMeshBuilder::body(def);
    expectWellFormed(body);
    EXPECT_NEAR(body.bounds.max.z - body.bounds.min.z, 5.5f, 0.03f);
    EXPECT_NEAR(body.bounds.max.y, 1.6f, 0.01f);
    const glm::vec4 stock = CarMeshBuilder::defaultPaint(CarStyle::Sedan);
    const auto count = [&](const glm::vec4& c) {
        // Colours are compared exactly, which works as long as the builder copies paint into the
        // vertices without shading or rounding it.
        return std::count_if(body.vertices.begin(), body.vertices.end(),
                             [&](const Vertex& v) { return v.color == c; });
    };
    // At least a fifth of the vertices must carry the chosen paint; the rest is left for glass,
    // lights, trim and the like.
    EXPECT_GT(count(paint), static_cast<long>(body.vertices.size() / 5));
    // The stock colour must be gone entirely, or some panel would have kept it in spite of the
    // definition.
    EXPECT_EQ(count(stock), 0);

    // Four windows of at least four corners each make 16 vertices.
    EXPECT_GE(count(def.glass), 4 * 4);  // windscreen, rear window, side windows
}

TEST(CarMeshBuilder, StylesDifferInShape) {
    const float van = CarMeshBuilder::layout({.style = CarStyle::Van}).size.y;
    const float coupe = CarMeshBuilder::layout({.style = CarStyle::SportsCoupe}).size.y;
    const float truck = CarMeshBuilder::layout({.style = CarStyle::SmallTruck}).size.y;
    EXPECT_GT(van, coupe + 0.5f);
    EXPECT_GT(truck, van);
    // The taxi carries a sign and the police car a light bar above the roof.
    for (CarStyle s : {CarStyle::Taxi, CarStyle::Police}) {
        const MeshData body = CarMeshBuilder::body({.style = s});
        EXPECT_GT(body.bounds.max.y, CarMeshBuilder::layout({.style = s}).size.y + 0.1f);
    }
    EXPECT_NE(CarMeshBuilder::defaultPaint(CarStyle::Taxi),
              CarMeshBuilder::defaultPaint(CarStyle::Police));
}

TEST(CarMeshBuilder, ShadowProxyIsAClosedCoarseVersionOfTheBody) {
    for (CarStyle style : kAllCarStyles) {
        SCOPED_TRACE(std::string(carStyleName(style)));
        const MeshData body = CarMeshBuilder::body({.style = style});
        const MeshData proxy = CarMeshBuilder::shadowProxy({.style = style});
        expectWellFormed(proxy);
        render_test::expectClosed(proxy);
        // A closed mesh has positive signed volume when its triangles face outwards, so this
        // catches a proxy turned inside out.
        EXPECT_GT(render_test::signedVolume(proxy), 0.0);
        // The proxy has to stay below a quarter of the body's triangles to be worth drawing in its
        // place.
        EXPECT_LT(proxy.triangleCount() * 4, body.triangleCount());
        for (int axis = 0; axis < 3; ++axis) {
            // The proxy may not reach outside the body's box on any axis, where it could cast a
            // shadow beyond the car.
            EXPECT_GE(proxy.bounds.min[axis], body.bounds.min[axis] - 1e-4f);
            EXPECT_LE(proxy.bounds.max[axis], body.bounds.max[axis] + 1e-4f);
        }
        // Tall enough to throw the body's shadow, not just the lower half.
        EXPECT_GT(proxy.bounds.max.y, 0.85f * CarMeshBuilder::layout({.style = style}).size.y);
    }
}

TEST(CarMeshBuilder, WheelIsCentredOnItsHubWithTheAxleAlongX) {
    const WheelDef def{.radius = 0.35f, .width = 0.22f};
    const MeshData wheel = CarMeshBuilder::wheel(def);
    expectWellFormed(wheel);
    EXPECT_NEAR(wheel.bounds.max.y, 0.35f, 1e-4f);
    EXPECT_NEAR(wheel.bounds.min.y, -0.35f, 1e-4f);
    EXPECT_NEAR(wheel.bounds.center().x, 0.0f, 1e-4f);
    // Half the width is 0.11, so the outermost point lies between the tyre's side and twice that
    // distance.
    EXPECT_LT(wheel.bounds.max.x, 0.22f);  // rim and hub stick out a little, not more
    EXPECT_GT(wheel.bounds.max.x, 0.11f - 1e-4f);
}

}  // namespace
}  // namespace platform::render
