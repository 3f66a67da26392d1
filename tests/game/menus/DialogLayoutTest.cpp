// Where the dialogs' controls land on the screen, at the window shapes players use.
#include "TestWorld.h"

#include "game/state/Scenes.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

using namespace platform;
using test::TestWorld;
using test::TestWorldDef;

// A close control that reaches past its card sits over whatever the screen behind shows
// there (the main menu's coins lay right under the settings' one).
TEST(DialogLayout, EveryCloseControlLiesInsideItsCard) {
    for (std::string_view scene : {game::scenes::MainMenu, game::scenes::CarSelection,
                                   game::scenes::GameOver, game::scenes::GamePlay}) {
        for (glm::vec2 window :
             {glm::vec2{1280, 720}, glm::vec2{1920, 1080}, glm::vec2{720, 1100}}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(window.x)) + "x" +
                         std::to_string(int(window.y)));
            TestWorld w{TestWorldDef{.content = true}};
            w.prefs().setInt("FirstTime", 1);
            w.prefs().setText("GameOver", "LevelComplete");
            w.start(scene);
            w.frames(1);
            w.engine().input().setWindowSize(window);
            int closes = 0;
            for (ui::Button* b : w.scene().componentsOf<ui::Button>(true)) {
                const auto* look = b->gameObject().get<ui::Image>();
                if (!look || look->icon() != ui::Icon::Close) continue;
                for (GameObject* o = &b->gameObject(); o; o = o->parent())
                    o->setActive(true);
                w.ui().layout(w.scene(), window);
                const ui::Rect close = b->gameObject().get<ui::UiRect>()->screenRect();
                const ui::Rect card = b->gameObject().parent()->get<ui::UiRect>()->screenRect();
                EXPECT_TRUE(card.contains(close.min) && card.contains(close.max))
                    << b->gameObject().name() << " reaches out of "
                    << b->gameObject().parent()->name();
                ++closes;
            }
            EXPECT_GT(closes, 0);
        }
    }
}
