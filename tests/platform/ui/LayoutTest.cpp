/*
 * Builds a small canvas in a headless engine and checks where the layout puts rectangles and which
 * presses become clicks. The layout tests hand a window size straight to ui.layout(), while the
 * click tests set input state and let engine.frame() carry it to the UI. The fixture's buttons
 * report to one shared counter, so a test learns how many clicks arrived and must arrange the
 * scene to know which button took them.
 */
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;

namespace {

// Receives the clicks. Buttons find the operation by its name, so "Hit" here and in
// UiWorld::button() must stay the same.
class Clicks : public Component {
public:
    int count = 0;
    Clicks() {
        operation("Hit", [this] { ++count; });
    }
};

struct UiWorld : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    UiSystem ui{false};
    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Clicks> clicks;

    void SetUp() override {
        engine.addSystem(ui);
        canvas = engine.scene().create("canvas");
        canvas->add<Canvas>();
        clicks = engine.scene().create("controller")->add<Clicks>();
    }
    // A null parent means the canvas. An omitted anchor and pivot centre the box in its parent,
    // which is why the taps below aim at {640, 360}, the middle of a 1280 x 720 window.
    std::shared_ptr<GameObject> box(const std::string& name, GameObject* parent, UiRectDef def) {
        auto o = engine.scene().create(name, parent ? parent : canvas.get());
        o->add<UiRect>(def);
        return o;
    }
    std::shared_ptr<Button> button(const std::string& name, GameObject* parent, UiRectDef def) {
        auto o = box(name, parent, def);
        o->add<Image>();
        auto b = o->add<Button>();
        b->onClick.bind(*clicks, "Hit");
        return b;
    }
    // Press and release get a frame each, so the UI sees the pointer go down and then come up at
    // the same place.
    void tap(glm::vec2 at) {
        engine.input().setPointer(0, at, true);
        engine.frame(0);
        engine.input().setPointer(0, at, false);
        engine.frame(0);
    }
};

}  // namespace

TEST_F(UiWorld, AnchorsPivotsAndStretchScaleWithTheWindowHeight) {
    // Anchor and pivot {1, 0} tie the box's top right corner to the window's, with y growing
    // downwards. At scale 1.5 the offset of -20 becomes -30, so the right edge lies at 1890.
    auto corner =
        box("corner", nullptr,
            {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, 20}, .size = {100, 50}});
    auto panel = box("panel", nullptr, {.stretch = true, .margins = {10, 10, 10, 10}});
    auto inner = box("inner", panel.get(), {.size = {200, 100}});
    // The object's own scale multiplies the window scale and shrinks the box about its pivot, so
    // the centre stays at 960 while the width halves.
    inner->transform().setLocalScale({0.5f, 0.5f, 1});
    ui.layout(engine.scene(), {1920, 1080});  // 1.5× the reference height
    const Rect c = corner->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(c.max.x, 1920 - 30);
    EXPECT_FLOAT_EQ(c.min.y, 30);
    EXPECT_FLOAT_EQ(c.width(), 150);
    const Rect p = panel->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(p.min.x, 15);
    EXPECT_FLOAT_EQ(p.max.y, 1080 - 15);
    const Rect i = inner->get<UiRect>()->screenRect();
    EXPECT_FLOAT_EQ(i.width(), 150);  // 200 × 1.5 × 0.5, about its centre
    EXPECT_FLOAT_EQ(i.center().x, 960);
}

TEST_F(UiWorld, TheReferenceFrameIsFittedIntoWindowsOfEveryShape) {
    // Two controls in the top corners, as the HUD has them: on no window do they meet.
    auto left = box("left", nullptr,
                    {.anchor = {0, 0}, .pivot = {0, 0}, .position = {20, 20}, .size = {600, 80}});
    auto right = box("right", nullptr,
                     {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-20, 20}, .size = {600, 80}});
    struct Case {
        glm::vec2 window;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720. For 2560 x 1080 that is min(2,
    // 1.5) = 1.5, for 1024 x 768 it is min(0.8, 1.07) = 0.8.
    const Case cases[] = {
        {{1280, 720}, 1.0f},     // the reference itself
        {{2560, 1080}, 1.5f},    // wider: by the height, the corners further apart
        {{1024, 768}, 0.8f},     // narrower: by the width
        {{720, 1100}, 0.5625f},  // a tall window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
        ui.layout(engine.scene(), c.window);
        EXPECT_FLOAT_EQ(ui.scale(), c.scale);
        const Rect l = left->get<UiRect>()->screenRect(), r = right->get<UiRect>()->screenRect();
        EXPECT_FLOAT_EQ(l.width(), 600 * c.scale);
        // At the reference size the left box ends at 620 and the right one starts at 660. The gap
        // of 40 scales too: at 0.5625 it is still 22.5 pixels, and wider windows only add to it.
        EXPECT_LT(l.max.x, r.min.x);
        EXPECT_LE(r.max.x, c.window.x);
    }
}

TEST_F(UiWorld, ATapClicksTheTopmostButtonOnly) {
    auto below = button("below", nullptr, {.size = {200, 100}});
    auto above = button("above", nullptr, {.size = {100, 50}});
    auto belowCount = std::make_shared<Clicks>();
    tap({640, 360});
    EXPECT_EQ(clicks->count, 1);  // one click although both are under the pointer
    // The smaller button lay wholly inside the larger one. With it inactive, the same point
    // reaches the one below.
    above->gameObject().setActive(false);
    tap({640, 360});
    EXPECT_EQ(clicks->count, 2);
    // Outside the remaining button, which covers 540 to 740 across and 310 to 410 down.
    tap({10, 10});
    EXPECT_EQ(clicks->count, 2);
}

TEST_F(UiWorld, DraggingOffAButtonBeforeReleasingIsNoClick) {
    button("b", nullptr, {.size = {200, 100}});
    engine.input().setPointer(0, {640, 360}, true);
    engine.frame(0);
    // The pointer moves away and comes up within one frame, so the release has to be judged by its
    // new position and not by where the press began.
    engine.input().setPointer(0, {10, 10}, false);
    engine.frame(0);
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(UiWorld, CanvasGroupsBlockOrLetThrough) {
    button("b", nullptr, {.size = {200, 100}});
    auto overlay = box("overlay", nullptr, {.stretch = true});
    overlay->add<Image>();
    // The overlay has no Button and still takes the press: an Image is enough to cover what lies
    // beneath it.
    tap({640, 360});
    EXPECT_EQ(clicks->count, 0);  // a full-screen image catches the press
    // The group sits on the overlay, a sibling of the button, so its interactable = false does not
    // reach the button.
    auto group = overlay->add<CanvasGroup>(
        CanvasGroupDef{.alpha = 0, .interactable = false, .blocksRaycasts = false});
    tap({640, 360});
    EXPECT_EQ(clicks->count, 1);  // a hidden control layer lets presses through
}

TEST_F(UiWorld, NonInteractableButtonsAndGroupsTakeNoClicks) {
    auto b = button("b", nullptr, {.size = {200, 100}});
    b->setInteractable(false);
    tap({640, 360});
    // Calling click() from code is refused as well, not just the pointer.
    EXPECT_FALSE(b->click());
    EXPECT_EQ(clicks->count, 0);
    b->setInteractable(true);
    // The button itself is interactable again; now a group on its ancestor forbids the click. Both
    // the button's own flag and the groups above it have to allow one.
    canvas->add<CanvasGroup>(CanvasGroupDef{.interactable = false});
    EXPECT_FALSE(UiSystem::interactableInHierarchy(b->gameObject()));
    tap({640, 360});
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(UiWorld, AKeyShortcutClicksItsButtonOnlyWhileItTakesInput) {
    auto b = button("camera", nullptr, {.size = {80, 80}});
    b->gameObject().add<KeyShortcut>(Key::C, GamepadButton::RightShoulder);
    engine.frame(0);
    engine.input().setKey(Key::C, true);
    engine.frame(0);
    engine.input().setKey(Key::C, false);
    engine.input().setGamepadButton(GamepadButton::RightShoulder, true);
    engine.frame(0);
    engine.input().setGamepadButton(GamepadButton::RightShoulder, false);
    // One click from the key and one from the gamepad button.
    EXPECT_EQ(clicks->count, 2);
    b->setInteractable(false);
    // C was released and a frame has run since, so this is a fresh press. The count stays at 2
    // because of the button's state, not because the key was still held.
    engine.input().setKey(Key::C, true);
    engine.frame(0);
    EXPECT_EQ(clicks->count, 2);
}
