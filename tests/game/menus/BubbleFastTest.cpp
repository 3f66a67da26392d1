// The pulse of the buttons that want pressing, on the engine's own clocks.
#include "game/menus/BubbleFast.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

using namespace platform;
using game::BubbleFast;

namespace {

struct Pulse {
    Engine engine{EngineConfig{.headless = true}};
    std::shared_ptr<GameObject> button = engine.scene().create("button");
    std::shared_ptr<BubbleFast> pulse = button->add<BubbleFast>();

    float scale() const { return button->transform().localScale().x; }
    // Real seconds of headless frames (1/60 s each).
    void run(double seconds) {
        const double until = engine.time().realtime + seconds - 1e-9;
        while (engine.time().realtime < until)
            engine.frame(0.0f);
    }
};

}  // namespace

TEST(BubbleFast, KeepsItsPeriodWhileTheGameIsPaused) {
    Pulse p;
    p.engine.setTimeScale(0.0f);
    p.button->transform().setLocalScale(glm::vec3(1.3f));
    p.pulse->setEnabled(false);
    p.pulse->setEnabled(true);  // switched on: from scale 1
    EXPECT_FLOAT_EQ(p.scale(), 1.0f);
    // 0.2 s down to 0.98, 0.2 s back up, again and again; 0.1 s is halfway down.
    p.run(0.1);
    EXPECT_NEAR(p.scale(), 0.99f, 1e-4f);
    p.run(0.1);
    EXPECT_NEAR(p.scale(), 0.98f, 1e-4f);
    p.run(0.2);
    EXPECT_NEAR(p.scale(), 1.0f, 1e-4f);
    p.run(10.0 + 0.2);
    EXPECT_NEAR(p.scale(), 0.98f, 1e-4f) << "no drift over many periods";
    EXPECT_EQ(p.engine.time().time, 0.0) << "all of it on real time";
}

TEST(BubbleFast, SwitchedOffItStopsWhereItIs) {
    Pulse p;
    p.run(0.05);
    p.pulse->setEnabled(false);
    const float stopped = p.scale();
    EXPECT_LT(stopped, 1.0f);
    EXPECT_FALSE(p.pulse->pulsing());
    p.run(1.0);
    EXPECT_EQ(p.scale(), stopped);
    p.pulse->setEnabled(true);
    EXPECT_TRUE(p.pulse->pulsing());
    EXPECT_FLOAT_EQ(p.scale(), 1.0f);
}
