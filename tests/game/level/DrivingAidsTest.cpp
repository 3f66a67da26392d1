// The arrow to the bay, the view from above and the reverse guide lines on the real
// level scene: what each shows, when, and that each key switches its aid off.
#include "LevelPlay.h"

#include "game/content/VehicleBuilder.h"
#include "game/play/aids/BayArrow.h"
#include "game/play/aids/LevelOverview.h"
#include "game/play/aids/ReverseGuide.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using test::LevelPlay;

namespace {

template <class T>
T& aid(LevelPlay& play) {
    return *play.engine().scene().componentsOf<T>().front();
}

glm::vec2 ground(const glm::vec3& p) {
    return {p.x, p.z};
}

}  // namespace

TEST(BayArrow, PointsToTheBayAndFadesOutNearIt) {
    LevelPlay play(1);
    auto& arrow = aid<game::BayArrow>(play);
    const glm::vec2 bay = play.bay().rect().center;
    // Level 1's bay lies straight up the lot; put the car off to one side, turned away.
    play.place({-2.0f, 0.0f, 0.0f}, -60.0f);
    play.seconds(0.1);
    ASSERT_EQ(arrow.opacity(), 1.0f);
    const platform::Transform& t = arrow.transform();
    const glm::vec2 tip = ground(t.position() + t.rotation() * glm::vec3(0, 0, 1));
    const glm::vec2 towards = glm::normalize(bay - ground(t.position()));
    EXPECT_GT(glm::dot(glm::normalize(tip - ground(t.position())), towards), 0.95f);

    struct Case {
        float toBay;
        float opacity;
    };
    for (const Case c : {Case{12, 1}, Case{10, 1}, Case{7.5f, 0.5f}, Case{5, 0}, Case{2, 0}})
        EXPECT_NEAR(game::BayArrow::opacityAt(c.toBay), c.opacity, 1e-4f) << c.toBay;
    play.placeInBay(0.0f, -6.0f);  // 6 m short of the bay's middle
    play.seconds(0.1);
    EXPECT_NEAR(arrow.opacity(), 0.2f, 0.05f);
    play.switchOff(game::keys::BayArrowOff);
    EXPECT_EQ(arrow.opacity(), 0.0f);
    EXPECT_FALSE(arrow.gameObject().get<platform::render::MeshRenderer>()->enabled());
}

TEST(LevelOverview, HoldingTabShowsTheLevelFromAboveAndLettingGoReturns) {
    LevelPlay play(1);
    auto& view = aid<game::LevelOverview>(play);
    platform::Transform& camera = view.transform();
    play.seconds(1.0);
    const glm::vec3 follow = camera.position();
    platform::Input& in = play.engine().input();

    in.setKey(platform::Key::Tab, true);
    play.seconds(0.2);
    EXPECT_TRUE(view.showing());
    EXPECT_GT(camera.position().y, 25.0f);                                     // up above the lot
    EXPECT_LT(glm::dot(camera.forward(), glm::vec3(0, -1, 0)) - 1.0f, 1e-3f);  // looking down
    EXPECT_GT(view.gameObject().get<platform::render::Camera>()->farClipDistance(),
              camera.position().y);
    EXPECT_TRUE(play.engine().scene().find("overviewCar")->activeSelf());
    EXPECT_TRUE(play.engine().scene().find("overviewCaption")->activeSelf());

    in.setKey(platform::Key::Tab, false);
    play.seconds(1.0 / 60.0);
    EXPECT_FALSE(view.showing());
    EXPECT_LT(glm::distance(camera.position(), follow), 0.05f);  // straight back, no swing
    EXPECT_FALSE(play.engine().scene().find("overviewCar")->activeSelf());

    play.switchOff(game::keys::OverviewOff);
    in.setKey(platform::Key::Tab, true);
    play.seconds(0.2);
    EXPECT_FALSE(view.showing());
}

// The lines show where the rear wheels go: reverse at a steady lock and the wheels
// follow the path drawn at the start.
TEST(ReverseGuide, ShowsWhereTheRearWheelsGoInReverseOnly) {
    LevelPlay play(1);
    auto& guide = aid<game::ReverseGuide>(play);
    play.place({0.0f, 0.0f, 0.0f}, 0.0f);
    play.shift('D');
    play.seconds(0.2);
    EXPECT_FALSE(guide.showing());
    play.shift('R');
    play.pedals(0, 1, 0.6f);
    play.seconds(1.0);  // the wheels turn to the lock
    EXPECT_TRUE(guide.showing());

    const auto& car = *play.car().car();
    const auto paths = game::ReverseGuide::wheelPaths(car.def(), car.steerAngle(), 40);
    const platform::physics::Pose start = car.pose();
    std::size_t rear = 0;
    for (std::size_t i = 0; i < car.wheelCount(); ++i)
        if (car.def().wheels[i].position.z < car.def().wheels[rear].position.z) rear = i;
    const bool left = car.def().wheels[rear].position.x > 0.0f;
    // In the start frame, on the ground.
    auto local = [&](glm::vec3 world) {
        const glm::vec3 p = glm::inverse(start.rotation) * (world - start.position);
        return glm::vec2(p.x, p.z);
    };
    float worst = 0.0f;
    const float bumper = paths[0].front().y;
    for (int frame = 0; frame < 600 && local(car.wheelPose(rear).position).y > bumper - 2.0f;
         ++frame) {
        const float v = play.car().speedKmh();
        play.pedals(v > -3.0f ? 0.3f : 0.0f, 0.0f, 0.6f);
        play.seconds(1.0 / 60.0);
        const glm::vec2 wheel = local(car.wheelPose(rear).position);
        if (wheel.y > paths[left ? 0 : 1].front().y) continue;  // not yet past the bumper
        float nearest = 1e9f;
        for (const glm::vec2& p : paths[left ? 0 : 1])
            nearest = std::min(nearest, glm::distance(p, wheel));
        worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 0.12f);
    std::printf("[figure] rear wheel off its drawn path by at most %.3f m\n", worst);
    // It really went back, 2 m past where the bumper was.
    EXPECT_LT(local(car.wheelPose(rear).position).y, bumper - 2.0f);

    play.switchOff(game::keys::GuideLinesOff);
    EXPECT_FALSE(guide.showing());
}

TEST(ReverseGuide, StraightLinesAtZeroLockAndCurvingTheWayTheRearSwings) {
    const platform::vehicle::CarDef def;
    const auto straight = game::ReverseGuide::wheelPaths(def, 0.0f, 8);
    for (const glm::vec2& p : straight[0])
        EXPECT_NEAR(p.x, def.wheels[2].position.x, 1e-4f);
    EXPECT_NEAR(straight[0].front().y, def.chassisCenter.z - def.chassisHalfExtents.z, 1e-4f);
    EXPECT_NEAR(straight[0].front().y - straight[0].back().y, 3.5f, 1e-3f);
    // Steering right, backing up swings the rear to the right (-x).
    const auto right = game::ReverseGuide::wheelPaths(def, 0.4f, 8);
    EXPECT_LT(right[0].back().x, right[0].front().x - 0.5f);
    EXPECT_LT(right[1].back().x, right[1].front().x - 0.5f);
}

namespace {

// The guide's lines as first drawn, the plain way: each path point from its own sine and
// cosine, each quad's winding and normal asked of its corners, bounds from every vertex.
platform::render::MeshData plainGuide(const platform::vehicle::CarDef& car, int step) {
    constexpr int kSamples = 36;
    constexpr float kWidth = 0.07f, kLift = 0.03f;
    constexpr auto& bands = game::ReverseGuide::kBands;
    const glm::vec4 colors[3] = {
        {0.96f, 0.26f, 0.24f, 1.0f}, {1.0f, 0.84f, 0.2f, 1.0f}, {0.3f, 0.9f, 0.42f, 1.0f}};
    float front = -1e9f, rear = 1e9f, halfTrack = 0.8f;
    for (const auto& w : car.wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    for (const auto& w : car.wheels)
        if (w.position.z == rear) halfTrack = std::fabs(w.position.x);
    const float start = std::max(rear - (car.chassisCenter.z - car.chassisHalfExtents.z), 0.0f);
    const float k = std::tan(static_cast<float>(step) * game::ReverseGuide::kSteerStep) /
                    std::max(front - rear, 0.5f);
    std::vector<glm::vec2> paths[2];
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kSamples; ++i) {
            const float x = side == 0 ? halfTrack : -halfTrack;
            const float s = -(start + bands.back() * static_cast<float>(i) / (kSamples - 1));
            paths[side].push_back(std::fabs(k) < 1e-4f
                                      ? glm::vec2(x, rear + s)
                                      : glm::vec2(-1.0f / k, rear) +
                                            (1.0f / k + x) *
                                                glm::vec2(std::cos(k * s), std::sin(k * s)));
        }
    platform::render::MeshData mesh;
    auto quad = [&](std::array<glm::vec2, 4> p, const glm::vec4& color) {
        const glm::vec2 ab = p[1] - p[0], ac = p[2] - p[0];
        if (ab.y * ac.x - ab.x * ac.y < 0.0f) std::reverse(p.begin(), p.end());
        float up = 0.0f;
        for (std::size_t i = 0; i < 4; ++i)
            up += (p[i].y - p[(i + 1) % 4].y) * (p[i].x + p[(i + 1) % 4].x);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const glm::vec2& c : p)
            mesh.vertices.push_back(
                {glm::vec3(c.x, kLift, c.y), glm::vec3(0, up > 0.0f ? 1 : -1, 0), color});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            mesh.indices.push_back(base + i);
    };
    const float stride = bands.back() / (kSamples - 1);
    for (const auto& path : paths)
        for (int i = 0; i + 1 < kSamples; ++i) {
            const glm::vec2 a = path[i], b = path[i + 1], t = b - a;
            const glm::vec2 side = glm::vec2(t.y, -t.x) / glm::length(t) * (kWidth * 0.5f);
            const float behind = (static_cast<float>(i) + 0.5f) * stride;
            const int band = behind <= bands[0] ? 0 : behind <= bands[1] ? 1 : 2;
            quad({a + side, a - side, b - side, b + side}, colors[band]);
        }
    for (int band = 0; band < 3; ++band) {
        const auto at = static_cast<std::size_t>(std::lround(bands[band] / stride));
        const glm::vec2 left = paths[0][at], right = paths[1][at];
        const glm::vec2 along = (paths[0][at - 1] - left) * (kWidth / stride);
        quad({left, right, right + along, left + along}, colors[band]);
    }
    mesh.bounds = {mesh.vertices[0].position, mesh.vertices[0].position};
    for (const auto& v : mesh.vertices)
        mesh.bounds = platform::render::unite(mesh.bounds, {v.position, v.position});
    return mesh;
}

}  // namespace

// The lines are made without a sine per point and with what every quad's winding and
// normal must be: the same lines, to a tenth of a millimetre, for every garage car.
TEST(ReverseGuide, ShapesMatchTheLinesDrawnThePlainWay) {
    std::vector<platform::vehicle::CarDef> cars{platform::vehicle::CarDef{}};
    for (const auto& vehicle : LevelPlay::content().vehicles())
        cars.push_back(game::content::VehicleBuilder::carDef(vehicle));
    for (const auto& car : cars) {
        const int lock = static_cast<int>(car.maxSteerAngle / game::ReverseGuide::kSteerStep);
        for (const int step : {-lock, -30, -7, -1, 0, 1, 2, 13, 44, lock}) {
            const auto made = game::ReverseGuide::shape(car, step);
            const auto plain = plainGuide(car, step);
            ASSERT_EQ(made.vertices.size(), plain.vertices.size()) << step;
            EXPECT_EQ(made.indices, plain.indices) << step;
            float worst = 0.0f;
            for (std::size_t i = 0; i < plain.vertices.size(); ++i) {
                const auto &m = made.vertices[i], &p = plain.vertices[i];
                worst = std::max(worst, glm::distance(m.position, p.position));
                ASSERT_EQ(m.normal, p.normal) << "vertex " << i << " at step " << step;
                ASSERT_EQ(m.color, p.color) << "vertex " << i << " at step " << step;
            }
            EXPECT_LT(worst, 1e-4f) << "step " << step;
            // Bounds round every vertex, a line's width at most beyond the tight ones.
            for (int axis : {0, 1, 2}) {
                EXPECT_LE(made.bounds.min[axis], plain.bounds.min[axis]);
                EXPECT_GE(made.bounds.max[axis], plain.bounds.max[axis]);
                EXPECT_LT(plain.bounds.min[axis] - made.bounds.min[axis], 0.071f);
                EXPECT_LT(made.bounds.max[axis] - plain.bounds.max[axis], 0.071f);
            }
        }
    }
}
