// The pause menu over the frozen level: resume, restart and home (the HUD's), the
// coins with the free-cash pop-up and the more-games links down the left side,
// the level's settings to the right (PauseSettings.cpp). PauseFunc sits on the
// panel itself, so its load runs at every opening; SettingsCheck sits beside it
// on an object that is there from the scene's creation.
#include "game/play/UIManager.h"
#include "game/scenes/gameplay/GamePlayPanels.h"
#include "game/settings/PauseFunc.h"
#include "game/settings/SettingsCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AppServices.h"

namespace game::layouts::gameplay {

using namespace platform;
using namespace platform::ui;

namespace {

constexpr float kColumn = 280.0f;  // the left column's width
// Also the number of entries in the colors table of moreGames(), which is indexed without a check,
// so a higher limit needs more colours. It needs room too: three buttons end at 24 + 2 * 92 + 76 =
// 284, inside the column, while a fourth would end at 376, over the settings that start at 328.
constexpr std::size_t kMaxLinks = 3;

void hudButtons(Parts& parts, GameObject& card) {
    // The last field is the operation's name on the HUD record, looked up by string, so it has to
    // match the name used there.
    const struct {
        const char* name;
        const char* label;
        Icon icon;
        Color color;
        const char* op;
    } buttons[] = {{"resumeButton", "RESUME", Icon::Play, palette::green, "OnResume"},
                   {"restartButton", "RESTART", Icon::Restart, palette::orange, "OnRestart"},
                   {"homeButton", "HOME", Icon::Home, palette::blue, "OnHome"}};
    // The bound has to follow the table's length. With a step of 88 the buttons start at 160, 248
    // and 336; the last ends at 412, and the free-cash button is placed at 436, so a fourth row
    // would run into it.
    for (int i = 0; i < 3; ++i) {
        const auto& b = buttons[i];
        kit::button(parts.scene, b.name, &card,
                    {.anchor = {0, 0},
                     .pivot = {0, 0},
                     .position = {24, 160.0f + static_cast<float>(i) * 88.0f},
                     .size = {kColumn, 76}},
                    kit::ButtonStyle{.label = b.label, .icon = b.icon, .color = b.color}, parts.hud,
                    b.op);
    }
}

// The offer in the pause menu's own variant: over the whole panel, with the
// balance (PauseEarning) and the watch and close controls.
kit::ObjectPtr watchVideoPopup(Parts& parts, GameObject& pausePanel, PauseFunc& pause) {
    Scene& scene = parts.scene;
    // Parented to the pause panel and not to its card, so the stretched shade covers the whole
    // menu, settings included.
    auto root = kit::panel(scene, "WatchVideo", &pausePanel, {.stretch = true},
                           ImageDef{.color = palette::shade, .shape = Shape::Rect});
    auto card = kit::panel(scene, "WatchVideoCard", root.get(), {.size = {560, 400}},
                           ImageDef{.color = withAlpha(palette::ink, 0.98f),
                                    .radius = 28,
                                    .outline = palette::purple,
                                    .outlineWidth = 4});
    kit::label(scene, "WatchVideoTitle", card.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 24}, .size = {460, 56}},
               TextDef{.text = "FREE COINS", .size = 42, .color = palette::coin});
    kit::panel(scene, "WatchVideoIcon", card.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 92}, .size = {84, 84}},
               ImageDef{.color = withAlpha(palette::purple, 0.3f),
                        .shape = Shape::Circle,
                        .icon = Icon::Video,
                        .iconColor = palette::white,
                        .raycastTarget = false});
    kit::label(scene, "WatchVideoBody", card.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 186}, .size = {480, 40}},
               TextDef{.text = "Watch a short video to the end for 100 xp.",
                       .size = 22,
                       .style = FontStyle::Regular,
                       .shadow = false});
    pause.PauseEarning = kit::coinCounter(
        scene, "PauseEarning", card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 236}, .size = {220, 52}});
    kit::button(scene, "watchButton", card.get(),
                {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -26}, .size = {300, 76}},
                kit::ButtonStyle{.label = "WATCH", .icon = Icon::Play, .color = palette::green},
                pause, "FreeCashAd");
    kit::closeButton(scene, "watchVideoClose", card.get(), pause, "WatchVideoFuncClose");
    // Starts hidden. The caller stores the returned root in PauseFunc's WatchVideo, which gives
    // the component its handle on the pop-up.
    root->setActive(false);
    return root;
}

// One round button per more-games address of the build; none without addresses.
void moreGames(Parts& parts, GameObject& card, PauseFunc& pause) {
    const auto* app = parts.scene.engine().services().find<services::AppServices>();
    // Without the service, Links stays as it is on the new component, and the checks below work on
    // that.
    if (app) pause.Links = app->addresses().moreGameLinkList();
    // The list itself is cut, not just the row of buttons: of five addresses the first three stay
    // in Links, so its size and the number of buttons agree.
    if (pause.Links.size() > kMaxLinks) pause.Links.resize(kMaxLinks);
    // Returns before the heading is made, so an empty list leaves no title standing alone.
    if (pause.Links.empty()) return;
    kit::label(parts.scene, "moreGamesTitle", &card,
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 536}, .size = {kColumn, 26}},
               TextDef{.text = "MORE GAMES",
                       .size = 18,
                       .color = withAlpha(palette::white, 0.8f),
                       .align = Align::Left,
                       .shadow = false});
    const Color colors[] = {palette::teal, palette::orange, palette::blue};
    // Names count from 1 but the argument counts from 0: "moreGame1" passes 0, the position of its
    // address in Links. Reordering Links after this would send the buttons to other addresses.
    for (std::size_t i = 0; i < pause.Links.size(); ++i)
        kit::button(parts.scene, "moreGame" + std::to_string(i + 1), &card,
                    {.anchor = {0, 0},
                     .pivot = {0, 0},
                     .position = {24.0f + static_cast<float>(i) * 92.0f, 568},
                     .size = {76, 76}},
                    kit::ButtonStyle{.icon = Icon::Car, .color = colors[i], .round = true}, pause,
                    "MoreGameLinks", static_cast<int>(i));
}

}  // namespace

kit::ObjectPtr buildPausePanel(Parts& parts) {
    Scene& scene = parts.scene;
    // Title and body are empty because the card has its own heading at the top left. The width of
    // 1216 fits the settings area, whose second column ends at 328 + 424 + 16 + 424 = 1192, with a
    // margin of 24.
    const Dialog pause = dialog(parts, "pausePanel", {1216, 664}, palette::white, "", "");
    auto controller = pause.root->add<PauseFunc>();
    kit::label(scene, "pauseTitle", pause.card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 18}, .size = {kColumn, 56}},
               TextDef{.text = "PAUSED", .size = 44, .align = Align::Left});
    controller->Earning = kit::coinCounter(
        scene, "Earning", pause.card.get(),
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 84}, .size = {kColumn, 56}});
    hudButtons(parts, *pause.card);
    kit::button(scene, "freeCashButton", pause.card.get(),
                {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 436}, .size = {kColumn, 76}},
                kit::ButtonStyle{.label = "+100 XP", .icon = Icon::Video, .color = palette::purple},
                *controller, "WatchVideoFuncShow");
    moreGames(parts, *pause.card, *controller);

    // The widgets must be in the controller before the settingsCheck object is made below, since
    // that takes its set from here. The builder also reads the record's camera and music source,
    // which gamePlay() has filled by now.
    controller->widgets = buildPauseSettings(parts, *pause.card, *controller);
    controller->WatchVideo = watchVideoPopup(parts, *pause.root, *controller);
    // After the package's control set, which its creation step needs.
    scene.create("settingsCheck")->add<SettingsCheck>()->widgets = controller->widgets;
    // Stored as the dim's root, so showing or hiding it takes the card and the pop-up along; the
    // caller gets the card instead.
    parts.hud.pausePanel = pause.root;
    return pause.card;
}

}  // namespace game::layouts::gameplay
