// Level 14's turntable (a 7 m disc that carries the car while it is on its middle):
// it lets go of a car that drives off at once, and of one that stays after 4 s.
#include "LevelPlay.h"

#include "game/state/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

using test::LevelPlay;

namespace {

struct Disc {
    glm::vec2 center;
    float zoneRadius;  // metres
};

Disc discOf(LevelPlay& play) {
    platform::GameObject* t = play.engine().scene().findWithTag(game::tags::Rotate).at(0);
    const glm::vec3 c = t->transform().position();
    const float scale = t->transform().lossyScale().x;
    return {{c.x, c.z}, t->get<platform::physics::CylinderCollider>()->radius() * scale};
}

bool carried(LevelPlay& play) {
    return play.car().transform().parent() != nullptr;
}

float fromCentre(LevelPlay& play, const Disc& disc) {
    const glm::vec3 p = play.car().transform().position();
    return glm::distance(glm::vec2(p.x, p.z), disc.center);
}

}  // namespace

TEST(Turntable, ACarDrivingOffIsReleasedAtOnce) {
    LevelPlay play(14);
    const Disc disc = discOf(play);
    play.place({disc.center.x, 0.0f, disc.center.y - 8.0f}, 0.0f);
    play.shift('D');
    play.pedals(0.6f, 0.0f);
    bool wasCarried = false;
    float farthestCarried = 0.0f;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        play.seconds(1.0 / 60.0);
        if (!carried(play)) continue;
        wasCarried = true;
        farthestCarried = std::max(farthestCarried, fromCentre(play, disc));
    }
    EXPECT_TRUE(wasCarried);
    // Off the zone means the whole car is: its middle is at most half a car further.
    const float halfCar = play.car().car()->def().chassisHalfExtents.z;
    EXPECT_LT(farthestCarried, disc.zoneRadius + halfCar + 0.3f);
    EXPECT_FALSE(carried(play));
    EXPECT_EQ(play.hud().downCollision, 0);
}

TEST(Turntable, ACarStayingOnIsCarriedForFourSeconds) {
    LevelPlay play(14);
    const Disc disc = discOf(play);
    play.place({disc.center.x, 0.0f, disc.center.y - 5.0f}, 0.0f);
    play.shift('D');
    play.pedals(0.4f, 0.0f);
    while (!carried(play))
        play.seconds(1.0 / 60.0);
    play.pedals(0.0f, 1.0f);
    play.seconds(3.9);
    EXPECT_TRUE(carried(play));
    play.seconds(0.2);
    EXPECT_FALSE(carried(play));
}
