// Keyboard and gamepad focus: which button the arrows reach, what Enter presses,
// how a dialog keeps the focus and gives it back.
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;
using namespace platform::ui;

namespace {

class Presses : public Component {
public:
    std::map<int, int> count;
    Presses() {
        operation("Press", [this](int i) { ++count[i]; });
    }
};

struct FocusWorld : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    UiSystem ui{false};
    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<Presses> presses;

    void SetUp() override {
        engine.addSystem(ui);
        canvas = engine.scene().create("canvas");
        canvas->add<Canvas>();
        canvas->add<UiRect>(UiRectDef{.stretch = true});
        presses = engine.scene().create("controller")->add<Presses>();
    }
    std::shared_ptr<Button> button(int id, GameObject* parent, glm::vec2 at) {
        auto o = engine.scene().create("button" + std::to_string(id), parent);
        o->add<UiRect>(UiRectDef{.anchor = {0, 0}, .position = at, .size = {100, 60}});
        o->add<Image>();
        auto b = o->add<Button>();
        b->onClick.bind(*presses, "Press", id);
        return b;
    }
    // A closed dialog over the canvas, with buttons 7 and 8 side by side at y.
    std::shared_ptr<GameObject> dialog(float x7, float y) {
        auto dim = engine.scene().create("dialog", canvas.get());
        dim->add<UiRect>(UiRectDef{.stretch = true});
        dim->add<Image>();  // catches the pointer over everything below
        dim->add<FocusScope>();
        button(7, dim.get(), {x7, y});
        button(8, dim.get(), {x7 + 200, y});
        dim->setActive(false);
        return dim;
    }
    void key(Key k) {
        engine.input().setKey(k, true);
        engine.input().setKey(k, false);
        engine.frame(0);
    }
    int focusedId() const {
        const Component* f = ui.focus().focused();
        if (!f) return 0;
        return std::stoi(f->gameObject().name().substr(6));
    }
};

}  // namespace

TEST(FocusPick, TheNearestButtonInTheDirectionWinsAndNothingBehindCounts) {
    //         0(0,0)   1(200,0)   2(400,0)
    //                  3(200,150)
    //   4(-40,300)
    const std::vector<glm::vec2> at = {{0, 0}, {200, 0}, {400, 0}, {200, 150}, {-40, 300}};
    struct Case {
        glm::vec2 from;
        FocusNavigator::Direction direction;
        std::optional<std::size_t> want;
    };
    using D = FocusNavigator::Direction;
    const Case cases[] = {
        {{0, 0}, D::Right, 1},  // along the row before the diagonal one below
        {{200, 0}, D::Down, 3},
        {{200, 150}, D::Up, 1},  // straight up, not the nearer-looking corner
        {{400, 0}, D::Right, std::nullopt},
        {{0, 0}, D::Left, std::nullopt},  // the one below and a little left is not "left"
        {{200, 150}, D::Down, 4},         // far aside but the only one below
    };
    for (const Case& c : cases) {
        std::vector<glm::vec2> others;
        for (auto p : at)
            if (p != c.from) others.push_back(p);
        auto got = FocusNavigator::pick(c.from, c.direction, others);
        std::optional<glm::vec2> gotAt;
        if (got) gotAt = others[*got];
        std::optional<glm::vec2> wantAt;
        if (c.want) wantAt = at[*c.want];
        EXPECT_EQ(gotAt, wantAt) << c.from.x << "," << c.from.y << " dir "
                                 << static_cast<int>(c.direction);
    }
}

TEST_F(FocusWorld, TheFirstKeyShowsTheFocusThenArrowsMoveAndEnterPresses) {
    auto first = button(1, canvas.get(), {100, 100});
    button(2, canvas.get(), {300, 100});
    auto locked = button(3, canvas.get(), {500, 100});
    button(4, canvas.get(), {700, 100});
    locked->setInteractable(false);
    auto scope = canvas->add<FocusScope>();
    scope->preferred = button(5, canvas.get(), {300, 300});
    engine.frame(0);
    EXPECT_EQ(ui.focus().focused(), nullptr);

    key(Key::Right);  // shows the preferred button, does not move yet
    EXPECT_TRUE(ui.focus().visible());
    EXPECT_EQ(focusedId(), 5);
    key(Key::Up);
    EXPECT_EQ(focusedId(), 2);
    key(Key::Right);  // over the one that takes no presses
    EXPECT_EQ(focusedId(), 4);
    key(Key::Enter);
    EXPECT_EQ(presses->count[4], 1);
    EXPECT_EQ(presses->count.size(), 1u);

    // The gamepad does the same.
    engine.input().setGamepadButton(GamepadButton::DpadLeft, true);
    engine.frame(0);
    engine.input().setGamepadButton(GamepadButton::DpadLeft, false);
    EXPECT_EQ(focusedId(), 2);
    engine.input().setGamepadButton(GamepadButton::A, true);
    engine.frame(0);
    engine.input().setGamepadButton(GamepadButton::A, false);
    EXPECT_EQ(presses->count[2], 1);

    // A press with the mouse hides the focus; Enter then presses nothing.
    engine.input().setPointer(0, {1200, 700}, true);
    engine.frame(0);
    engine.input().setPointer(0, {1200, 700}, false);
    engine.frame(0);
    EXPECT_FALSE(ui.focus().visible());
    key(Key::Enter);
    EXPECT_EQ(presses->count[2], 1);
    (void)first;
}

TEST_F(FocusWorld, ADialogKeepsTheFocusAndGivesItBackWhenItCloses) {
    canvas->add<FocusScope>();
    button(1, canvas.get(), {100, 100});
    button(2, canvas.get(), {300, 100});
    auto dim = dialog(500, 400);
    engine.frame(0);

    key(Key::Down);
    EXPECT_EQ(focusedId(), 1);
    key(Key::Right);
    EXPECT_EQ(focusedId(), 2);

    dim->setActive(true);
    engine.frame(0);
    EXPECT_EQ(focusedId(), 7) << "the focus moves into the dialog on its own";
    key(Key::Left);
    EXPECT_EQ(focusedId(), 7) << "nothing outside the dialog is reachable";
    key(Key::Right);
    EXPECT_EQ(focusedId(), 8);

    dim->setActive(false);
    engine.frame(0);
    EXPECT_EQ(focusedId(), 2) << "back where it was before the dialog";

    // With every scope off the arrows are nobody's; with one on again they reach it.
    canvas->get<FocusScope>()->setEnabled(false);
    key(Key::Left);
    EXPECT_EQ(ui.focus().focused(), nullptr);
    canvas->get<FocusScope>()->setEnabled(true);
    key(Key::Left);
    EXPECT_NE(ui.focus().focused(), nullptr);
}

TEST_F(FocusWorld, AHeldArrowRepeatsOnRealTimeAndSceneWithoutScopeHasNoFocus) {
    button(1, canvas.get(), {0, 0});
    button(2, canvas.get(), {150, 0});
    engine.frame(0);
    key(Key::Right);
    EXPECT_EQ(ui.focus().focused(), nullptr) << "no scope: the arrows are the level's";

    canvas->add<FocusScope>();
    for (int i = 3; i <= 6; ++i)
        button(i, canvas.get(), {150.0f * static_cast<float>(i - 1), 0});
    key(Key::Right);
    ASSERT_EQ(focusedId(), 1);
    engine.setTimeScale(0.0f);  // a paused game repeats all the same
    engine.input().setKey(Key::Right, true);
    engine.frame(0);
    EXPECT_EQ(focusedId(), 2);
    // 0.45 s to the first repeat, then one every 0.14 s: 0.73 s held gives two more.
    const int frames = static_cast<int>(0.73f / Engine::kHeadlessFrame);
    for (int i = 0; i < frames; ++i)
        engine.frame(0);
    EXPECT_EQ(focusedId(), 4);
    engine.input().setKey(Key::Right, false);
    for (int i = 0; i < 60; ++i)
        engine.frame(0);
    EXPECT_EQ(focusedId(), 4);
}

TEST_F(FocusWorld, AFocusedButtonThatGoesLeavesTheFocusOnTheNearestOne) {
    canvas->add<FocusScope>();
    button(1, canvas.get(), {100, 100});
    auto drive = button(2, canvas.get(), {600, 500});
    auto buy = button(3, canvas.get(), {600, 500});  // in the same place, shown instead
    buy->gameObject().setActive(false);
    engine.frame(0);
    key(Key::Down);
    key(Key::Down);
    ASSERT_EQ(focusedId(), 2);
    drive->gameObject().setActive(false);
    buy->gameObject().setActive(true);
    engine.frame(0);
    EXPECT_EQ(focusedId(), 3);
}

TEST_F(FocusWorld, OnAFocusedSliderLeftAndRightMoveTheKnobAndUpAndDownLeaveIt) {
    canvas->add<FocusScope>();
    button(1, canvas.get(), {100, 100});
    auto o = engine.scene().create("volume", canvas.get());
    o->add<UiRect>(UiRectDef{.anchor = {0, 0}, .position = {100, 300}, .size = {300, 40}});
    auto volume = o->add<Slider>(SliderDef{.value = 0.5f});
    int changes = 0;
    const Connection counted = volume->onValueChanged.connect([&] { ++changes; });
    engine.frame(0);

    key(Key::Down);
    ASSERT_EQ(focusedId(), 1);
    key(Key::Down);
    ASSERT_EQ(ui.focus().focused(), volume.get());
    key(Key::Right);
    EXPECT_FLOAT_EQ(volume->value(), 0.55f);
    key(Key::Left);
    key(Key::Left);
    EXPECT_FLOAT_EQ(volume->value(), 0.45f);
    EXPECT_EQ(changes, 3) << "each step tells its listeners, as a drag does";
    key(Key::Enter);
    EXPECT_TRUE(presses->count.empty()) << "Enter on a slider presses nothing";

    // Held, the knob runs on; at the end of the range it stops.
    engine.input().setKey(Key::Right, true);
    for (int i = 0; i < static_cast<int>(4.0f / Engine::kHeadlessFrame); ++i)
        engine.frame(0);
    engine.input().setKey(Key::Right, false);
    EXPECT_FLOAT_EQ(volume->value(), 1.0f);
    EXPECT_EQ(ui.focus().focused(), volume.get());

    key(Key::Up);
    EXPECT_EQ(focusedId(), 1);
    key(Key::Right);
    EXPECT_FLOAT_EQ(volume->value(), 1.0f) << "no longer focused: the arrows move the focus";
}

TEST(SliderStep, ATwentiethOfTheRangeAndAtLeastOneWholeNumber) {
    struct Case {
        SliderDef def;
        int steps;
        float want;
    };
    const Case cases[] = {
        {{.min = 0, .max = 1, .value = 0.5f}, 1, 0.55f},
        {{.min = 0, .max = 1, .value = 0.02f}, -1, 0.0f},
        {{.min = 10, .max = 50, .value = 30, .wholeNumbers = true}, 1, 32},
        {{.min = 0, .max = 5, .value = 2, .wholeNumbers = true}, -1, 1},
        {{.min = 1, .max = 0, .value = 0.5f}, 2, 0.4f},  // a range set high to low
    };
    for (const Case& c : cases) {
        Slider s(c.def);
        s.step(c.steps);
        EXPECT_FLOAT_EQ(s.value(), c.want)
            << c.def.min << ".." << c.def.max << " from " << c.def.value << " by " << c.steps;
    }
}

TEST_F(FocusWorld, AScopeThatBrowsesSidewaysPressesItsArrowsAndKeepsTheFocus) {
    // The garage: a previous and a next arrow beside the drive button, a back button
    // and a video button above.
    auto& scope = *canvas->add<FocusScope>();
    auto previous = button(1, canvas.get(), {100, 400});
    auto drive = button(2, canvas.get(), {300, 400});
    auto next = button(3, canvas.get(), {500, 400});
    button(4, canvas.get(), {100, 100});
    button(5, canvas.get(), {900, 100});
    scope.preferred = drive;
    scope.leftPresses = previous;
    scope.rightPresses = next;
    auto dim = dialog(100, 600);
    engine.frame(0);

    key(Key::Right);
    EXPECT_EQ(presses->count[3], 1) << "at once, before any focus is shown";
    key(Key::Left);
    key(Key::Left);
    EXPECT_EQ(presses->count[1], 2);
    key(Key::Down);  // shows the focus
    EXPECT_EQ(focusedId(), 2) << "the arrows never took it";

    // Away from the arrows, left and right move the focus as anywhere.
    key(Key::Up);
    EXPECT_EQ(focusedId(), 4);
    key(Key::Right);
    EXPECT_EQ(focusedId(), 5);
    key(Key::Left);
    EXPECT_EQ(focusedId(), 4);
    key(Key::Down);
    EXPECT_EQ(focusedId(), 1) << "up and down may still reach an arrow";
    key(Key::Right);
    EXPECT_EQ(focusedId(), 2);
    EXPECT_EQ(presses->count[3], 1);

    // An arrow that takes no presses (the last car) is not pressed, and the focus does not
    // jump past it to the top bar; the other arrow still browses.
    next->setInteractable(false);
    key(Key::Right);
    EXPECT_EQ(presses->count[3], 1);
    EXPECT_EQ(focusedId(), 2);
    key(Key::Left);
    EXPECT_EQ(presses->count[1], 3);
    EXPECT_EQ(focusedId(), 2);

    // Under a dialog the sideways keys move the dialog's focus and browse nothing.
    dim->setActive(true);
    engine.frame(0);
    key(Key::Left);
    key(Key::Right);
    EXPECT_EQ(focusedId(), 8);
    EXPECT_EQ(presses->count[1], 3);
}
