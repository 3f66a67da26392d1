/*
 * Checks that sliders and scrollbars announce only values that really changed, that an event
 * rejects an unknown operation, that a punch animation ends at rest and that toasts take turns.
 * Most checks call the widget directly; the punch needs engine frames to advance, and the toasts
 * are given their elapsed seconds by hand.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Binding.h"
#include "platform/ui/PunchScale.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toasts.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {
struct WidgetTest : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
};
}  // namespace

TEST_F(WidgetTest, SliderClampsAndNotifiesOnlyRealChanges) {
    auto s = engine.scene().create("s")->add<Slider>(SliderDef{.min = 0, .max = 1, .value = 0.5f});
    int changes = 0;
    const Connection counting = s->onValueChanged.connect([&] { ++changes; });
    struct Case {
        const char* what;
        std::function<void()> act;
        float value;
        int changes;
    };
    // The cases share one slider and run in order, each starting from what the last one left, and
    // the change count is a running total. The maximum has to rise to 300 before the minimum goes
    // to 200, or the range would be upside down in between.
    const Case cases[] = {
        {"same value", [&] { s->setValue(0.5f); }, 0.5f, 0},
        {"new value", [&] { s->setValue(0.8f); }, 0.8f, 1},
        {"clamped above", [&] { s->setValue(7.0f); }, 1.0f, 2},
        {"already at the clamp", [&] { s->setValue(9.0f); }, 1.0f, 2},
        {"max raised keeps value", [&] { s->setMax(300.0f); }, 1.0f, 2},
        {"min raised clamps up", [&] { s->setMin(200.0f); }, 200.0f, 3},
        {"stored value far above", [&] { s->setValue(1000.0f); }, 300.0f, 4},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_FLOAT_EQ(s->value(), c.value) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST_F(WidgetTest, ScrollbarSnapsToItsSteps) {
    // Three steps lie at 0, 0.5 and 1, and a value goes to the nearest: 0.4 is closer to 0.5 than
    // to 0.
    auto bar = engine.scene().create("gear")->add<Scrollbar>(ScrollbarDef{.steps = 3});
    std::vector<float> seen;
    const Connection recording = bar->onValueChanged.connect([&] { seen.push_back(bar->value()); });
    bar->setValue(0.2f);  // snaps back to 0: no change
    bar->setValue(0.4f);  // 0.5
    bar->setValue(0.6f);  // 0.5 again: no change
    bar->setValue(0.9f);  // 1
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(WidgetTest, BindingToAMissingOperationIsALayoutError) {
    class Target : public Component {
    public:
        Target() {
            operation("Go", [] {});
        }
    };
    auto t = engine.scene().create("t")->add<Target>();
    Event e;
    log::clearHistory();
    // A wrong name does not throw; it is logged and the event stays without a binding.
    e.bind(*t, "Gone");
    EXPECT_TRUE(e.bindings().empty());
    EXPECT_TRUE(log::contains("has no operation 'Gone'"));
    // The argument is kept with the binding although this operation takes none, and boundTo()
    // compares it too.
    e.bind(*t, "Go", 3);
    EXPECT_TRUE(e.boundTo("Go", 3));
    EXPECT_FALSE(e.boundTo("Go", 2));
}

TEST_F(WidgetTest, PunchReturnsExactlyToRestOnRealTimeWhilePaused) {
    auto panel = engine.scene().create("panel");
    panel->transform().setLocalScale({1, 1, 1});
    engine.setTimeScale(0.0f);
    PunchScale::punch(*panel);
    float largest = 0.0f;
    // These frames catch the peak, and the 40 after them let the punch run out.
    for (int i = 0; i < 30; ++i) {
        engine.frame(0);
        largest = std::max(largest, panel->transform().localScale().x);
    }
    EXPECT_GT(largest, 2.0f);  // amount 1.5 on top of the rest scale
    for (int i = 0; i < 40; ++i)
        engine.frame(0);
    // An exact comparison: any remainder left in the scale would add up over repeated punches.
    EXPECT_EQ(panel->transform().localScale(), glm::vec3(1, 1, 1));
    EXPECT_NEAR(PunchScale::offsetAt(PunchDef{}, 0.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(PunchScale::offsetAt(PunchDef{}, 1.0f).x, 0.0f, 1e-6f);
}

TEST(Toasts, OneAtATimeOnRealTime) {
    Toasts t;
    log::clearHistory();
    t.show("No Internet");
    t.show("Sorry! No Video Available.");
    EXPECT_EQ(t.current(), "No Internet");
    // Ends the first toast only. The second starts with its full time instead of losing part of it
    // to this tick.
    t.tick(2.1f);
    EXPECT_EQ(t.current(), "Sorry! No Video Available.");
    t.tick(2.1f);
    EXPECT_EQ(t.current(), "");
    EXPECT_TRUE(log::contains("Toast: No Internet"));
}
