// A sandbox of the navigation components, reached only by scripts ({"load_scene":
// "NavigationSandbox"}): one button per handler. The scenes they name are not part of
// the game, so the scene loader's error line follows each placement.
#include "game/monetisation/AdsObject.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/state/GameOverScript.h"
#include "game/state/MainMenuScripts.h"
#include "game/state/PauseMenuScript.h"
#include "platform/core/GameObject.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

// The three navigation components share one holder object, and a table turns each of their
// operations into a button on the canvas. A button reaches its handler by operation name, so
// renaming an operation in a component means changing its string here too.
void navigationSandbox(Scene& scene) {
    auto root = kit::canvas(scene, "canvas");
    kit::backdrop(scene, root.get(), rgb(0x3c4f7c), rgb(0x141c33));
    buildAdsObject(scene);
    kit::label(scene, "title", root.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 36}, .size = {1100, 80}},
               TextDef{.text = "NAVIGATION SANDBOX", .size = 56});

    auto holder = scene.create("navigation");
    // These references outlive the pointers that add returns, so they count on the holder keeping
    // its components for as long as the buttons can be pressed.
    auto& mainMenu = *holder->add<MainMenuScripts>();
    auto& pause = *holder->add<PauseMenuScript>();
    auto& gameOver = *holder->add<GameOverScript>();
    // One row of the table: the operation string serves both as the binding and as the stem of the
    // button's object name, while label is only what the player reads.
    struct Entry {
        Component* target;
        const char* operation;
        const char* label;
        Color color;
    };
    const Entry entries[] = {
        {&mainMenu, "MainMenuPlay", "MENU PLAY", palette::green},
        {&pause, "PauseMenuPlay", "PAUSE", palette::blue},
        {&pause, "PauseMenu_HomePlay", "PAUSE HOME", palette::blue},
        {&pause, "PauseMenu_RestartPlay", "PAUSE RESTART", palette::blue},
        {&pause, "Next_Scene", "NEXT SCENE", palette::blue},
        {&gameOver, "GOHome", "RESULT HOME", palette::orange},
        {&gameOver, "GO_NextPlay", "RESULT NEXT", palette::orange},
        {&gameOver, "GO_RestartPlay", "RESULT RESTART", palette::orange},
    };
    int i = 0;
    for (const Entry& e : entries) {
        // Two columns, filled left to right. Entry 0 lands at (-210, 170), entry 1 at (210, 170),
        // entry 2 at (-210, 280), and the eighth and last at (210, 500). With buttons of 380 by 86
        // this leaves gaps of 40 across and 24 down.
        const float x = static_cast<float>(i % 2) * 420.0f - 210.0f;
        const float y = static_cast<float>(i / 2) * 110.0f + 170.0f;
        // The first entry becomes an object named "MainMenuPlayButton".
        kit::button(
            scene, std::string(e.operation) + "Button", root.get(),
            {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {x, y}, .size = {380, 86}},
            kit::ButtonStyle{.label = e.label, .color = e.color, .textSize = 28}, *e.target,
            e.operation);
        ++i;
    }
}

}  // namespace game::layouts
