// Every control of the screens round the level can be reached with the arrows
// alone, from the one the focus starts on.
#include "TestWorld.h"

#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace platform;
using test::TestWorld;
using test::TestWorldDef;
using Direction = ui::FocusNavigator::Direction;

namespace {

// The controls the arrows reach from the first focus, following the navigator's rule
// (on a slider left and right move the knob, not the focus).
std::set<std::string> reached(const std::vector<Component*>& buttons, const Component* from) {
    // Centres are read once, in the same order as buttons, so an index means the same control in
    // both. The rectangles must already be laid out, which is why the test calls layout before it
    // comes here.
    std::vector<glm::vec2> centres;
    for (auto* b : buttons)
        centres.push_back(b->gameObject().get<ui::UiRect>()->screenRect().center());
    std::set<std::size_t> seen;
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == from) todo.push_back(i);
    while (!todo.empty()) {
        const std::size_t at = todo.back();
        todo.pop_back();
        // Arrows lead back as well as forth, so an index can be queued several times; expanding it
        // only on its first insertion is what ends the loop.
        if (!seen.insert(at).second) continue;
        const bool slider = dynamic_cast<const ui::Slider*>(buttons[at]) != nullptr;
        for (auto d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
            if (slider && (d == Direction::Left || d == Direction::Right)) continue;
            // The current control is left out so that it can't be picked as its own neighbour.
            // That shifts positions, and index maps them back: at control 2 of 5, others holds 0,
            // 1, 3, 4, so a pick of 2 means control 3.
            std::vector<glm::vec2> others;
            std::vector<std::size_t> index;
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (i == at) continue;
                others.push_back(centres[i]);
                index.push_back(i);
            }
            // An empty result means nothing lies that way, and the walk simply has no step in that
            // direction.
            if (auto next = ui::FocusNavigator::pick(centres[at], d, others))
                todo.push_back(index[*next]);
        }
    }
    // Names replace indexes so that a failed comparison prints which controls were missed.
    // Controls that share a name count as one here, and likewise in the set the test compares
    // with.
    std::set<std::string> names;
    for (auto i : seen)
        names.insert(buttons[i]->gameObject().name());
    return names;
}

}  // namespace

TEST(FocusReach, EveryControlOfEveryScreenIsReachableWithTheArrows) {
    struct Case {
        std::string_view scene;
        // A lower bound only, so adding a control does not break the case, while a focus list that
        // came up short does.
        std::size_t atLeast;      // controls the screen offers
        std::string_view open{};  // an operation that opens a panel first
        // Compared exactly, unlike atLeast, because a slider takes Left and Right out of the walk
        // and so changes which controls can be reached.
        std::size_t sliders = 0;
    };
    // The main menu appears twice, once plain and once with its settings open, since an open panel
    // changes which controls take the focus.
    for (const Case c : {Case{game::scenes::MainMenu, 7}, Case{game::scenes::CarSelection, 4},
                         Case{game::scenes::LevelSelection, 33}, Case{game::scenes::GameOver, 5},
                         Case{game::scenes::MainMenu, 10, "OnSetting", 2},
                         Case{game::scenes::GamePlay, 9, "OnPause", 6}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::string(c.open));
        TestWorld w{TestWorldDef{.content = true}};
        // The stored values put each screen in a well-advanced state before it starts: the
        // first-start notice stays away and all 30 levels are open, so their buttons can take
        // part.
        w.prefs().setInt("FirstTime", 1);
        w.prefs().setInt("UnlockedLevel", 30);
        w.prefs().setInt("Vehicle2", 1);
        w.prefs().setText("GameOver", "LevelComplete");
        w.prefs().setInt("Level", 4);
        w.start(c.scene);
        w.frames(1);
        if (!c.open.empty()) {
            // ASSERT leaves the whole test when the panel can't be opened; going on would measure
            // the wrong set of controls.
            ASSERT_TRUE(w.press(c.open));
            w.frames(1);
        }
        w.key(Key::Down);  // shows the focus
        const Component* first = w.ui().focus().focused();
        ASSERT_NE(first, nullptr);
        // Brings the rectangles up to date for the current window, since reached measures
        // distances between their centres.
        w.ui().layout(w.scene(), w.engine().input().windowSize());
        const auto buttons = w.ui().focus().focusable(w.ui());
        EXPECT_GE(buttons.size(), c.atLeast);
        EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(),
                                [](Component* b) { return dynamic_cast<ui::Slider*>(b); }),
                  static_cast<std::ptrdiff_t>(c.sliders));
        std::set<std::string> all;
        for (auto* b : buttons)
            all.insert(b->gameObject().name());
        // Equality both ways: a control the arrows miss fails the test.
        EXPECT_EQ(reached(buttons, first), all);
    }
}

TEST(FocusReach, EnterPressesWhatTheArrowsReached) {
    TestWorld w;
    w.prefs().setInt("FirstTime", 1);
    w.start(game::scenes::MainMenu);
    w.frames(1);
    w.key(Key::Down);
    ASSERT_EQ(w.ui().focus().focused()->gameObject().name(), "playButton");
    // From here the keys walk a fixed path: Down to moreGamesButton, then Right twice to
    // exitButton. Moving these buttons in the layout can change the path.
    w.key(Key::Down);
    EXPECT_EQ(w.ui().focus().focused()->gameObject().name(), "moreGamesButton");
    w.key(Key::Right);
    w.key(Key::Right);
    ASSERT_EQ(w.ui().focus().focused()->gameObject().name(), "exitButton");
    w.key(Key::Enter);
    ASSERT_TRUE(w.find("exitpanel")->activeSelf());
    // The focus is read only after a frame with the dialog open, and again after a frame with it
    // closed.
    w.frames(1);
    EXPECT_EQ(w.ui().focus().focused()->gameObject().name(), "stayButton") << "into the dialog";
    w.key(Key::Enter);
    EXPECT_FALSE(w.find("exitpanel")->activeSelf());
    w.frames(1);
    EXPECT_EQ(w.ui().focus().focused()->gameObject().name(), "exitButton") << "and back";
}
