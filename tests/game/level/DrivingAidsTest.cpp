// The arrow to the bay, the view from above and the reverse guide lines on the real
// level scene: what each shows, when, and that each key switches its aid off.
#include "LevelPlay.h"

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

#include <cmath>
#include <cstdio>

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
