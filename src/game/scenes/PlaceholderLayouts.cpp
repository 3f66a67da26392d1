// Stand-in layouts for the screens still to be built: each offers the ways on
// that its real screen will offer, so the game can be walked end to end.
#include "game/monetisation/AdsObject.h"
#include "game/scenes/Graphics.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/Placeholder.h"
#include "game/scenes/PromoLayouts.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// What screen() hands back to a layout: the canvas to hang further controls on, and the controller
// those controls are bound to.
struct Screen {
    kit::ObjectPtr canvas;
    std::shared_ptr<Placeholder> controller;
};

// Lays down the part the four layouts have in common. The order of targets matters, because
// buttons pass Open an index into it: in the garage 0 is level selection and 1 the main menu. An
// empty back leaves the back key without a scene.
Screen screen(Scene& scene, const std::string& title, const std::string& note, Color top,
              Color bottom, std::vector<std::string_view> targets, std::string_view back) {
    auto root = kit::canvas(scene, "canvas");
    kit::backdrop(scene, root.get(), top, bottom);
    auto controller = scene.create("screen")->add<Placeholder>();
    // The views are copied into strings here, so the controller doesn't depend on the caller's
    // storage.
    for (auto t : targets)
        controller->targets.emplace_back(t);
    controller->backTarget = std::string(back);
    kit::label(
        scene, "title", root.get(),
        {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .position = {0, 40}, .size = {1100, 90}},
        TextDef{.text = title, .size = 72});
    kit::label(
        scene, "note", root.get(),
        {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .position = {0, 130}, .size = {1000, 40}},
        TextDef{.text = note,
                .size = 24,
                .color = withAlpha(palette::white, 0.8f),
                .style = FontStyle::Regular});
    return Screen{root, controller};
}

// Each layout calls this as its last step, after its buttons exist. Until then the controller's
// loading pointer is null, which load() accepts by showing no overlay.
void finish(Scene& scene, Screen& s) {
    s.controller->loading = kit::loadingScreen(scene, s.canvas.get(), false).root;
    auto sound = scene.create("sound");
    sound->add<audio::AudioSource>(audio::AudioSourceDef{
        .sound = audio::Sound::Music, .loop = true, .playOnActivate = true, .volume = 0.5f});
    // Clicks get a second source on the same object, so the looping music keeps its own.
    kit::clickSounds(scene, *sound->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.5f}));
}

// The shared look of the large buttons at the bottom of a screen; size and place stay with the
// caller.
kit::ButtonStyle big(std::string label, Icon icon, Color color) {
    return kit::ButtonStyle{
        .label = std::move(label), .icon = icon, .color = color, .textSize = 34};
}

}  // namespace

void mainMenu(Scene& scene) {
    auto s = screen(scene, "CURBSIDE", "Main menu", rgb(0x5ec8ff), rgb(0x2377e8),
                    {scenes::CarSelection}, "");
    // placements runs parallel to targets: entry 0 is requested when Open(0) heads for the garage.
    s.controller->placements = {"MainMenu_Ads"};
    // The other layouts in this file don't build the ads object. Open copes with its absence by
    // checking that an AdsLoader is alive before it asks for a placement.
    buildAdsObject(scene);
    auto hero = kit::node(scene, "hero", s.canvas.get(),
                          {.anchor = {0.5f, 0.5f}, .position = {0, 10}, .size = {360, 145}});
    hero->add<CarSilhouette>(palette::orange);
    kit::button(
        scene, "playButton", s.canvas.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {0, -90}, .size = {340, 96}},
        big("PLAY", Icon::Play, palette::green), *s.controller, "Open", 0);
    moreApps(scene, s.canvas.get(),
             {.anchor = {0, 1}, .pivot = {0, 1}, .position = {30, -30}, .size = {280, 76}});
    // The returned handler can be dropped here, as the pop-up wires its own buttons and needs
    // nothing from this menu.
    promoPopup(scene);
    finish(scene, s);
}

void carSelection(Scene& scene) {
    auto s = screen(scene, "GARAGE", "Your hatchback is ready", rgb(0x3c4f7c), rgb(0x141c33),
                    {scenes::LevelSelection, scenes::MainMenu}, scenes::MainMenu);
    s.controller->placements = {"MainMenu_Ads", ""};
    // onCreate reads this flag once, so it has to be set before onCreate runs; a later change has
    // no effect.
    s.controller->neverSleep = true;
    auto hero = kit::node(scene, "hero", s.canvas.get(),
                          {.anchor = {0.5f, 0.5f}, .position = {0, 10}, .size = {420, 170}});
    hero->add<CarSilhouette>(palette::red);
    // Index 1 is the main menu, the same scene the back key loads through backTarget. Keep the two
    // in step when the targets change.
    kit::button(scene, "backButton", s.canvas.get(),
                {.anchor = {0, 0}, .pivot = {0, 0}, .position = {30, 30}, .size = {90, 90}},
                kit::ButtonStyle{.icon = Icon::Back, .color = palette::inkLight, .round = true},
                *s.controller, "Open", 1);
    kit::button(
        scene, "playButton", s.canvas.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {0, -70}, .size = {340, 96}},
        big("DRIVE", Icon::Play, palette::green), *s.controller, "Open", 0);
    nativeAdCard(scene, s.canvas.get(),
                 {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-30, 10}});
    finish(scene, s);
}

void levelSelection(Scene& scene) {
    auto s = screen(scene, "LEVELS", "Pick a level", rgb(0x2ecc9a), rgb(0x0f7a63),
                    {scenes::CarSelection}, scenes::CarSelection);
    s.controller->neverSleep = true;
    auto grid =
        kit::node(scene, "levels", s.canvas.get(), {.anchor = {0.5f, 0.58f}, .size = {1000, 430}});
    // Levels count from 1, grid cells from 0, hence the n - 1. Level 1 sits at (8, 10), level 10
    // at (908, 10) and level 11 starts the second row at (8, 150). Ten columns end at 992 of the
    // box's 1000, and the third row ends at 400 of its 430, so the box has room for 30 levels;
    // more would run out of it.
    for (int n = 1; n <= keys::kLevelCount; ++n) {
        const int col = (n - 1) % 10, row = (n - 1) / 10;
        // The button passes the level number itself to PlayLevel, not an index into targets as
        // Open expects.
        kit::button(
            scene, "levelsHolder" + std::to_string(n), grid.get(),
            {.anchor = {0, 0},
             .pivot = {0, 0},
             .position = {static_cast<float>(col) * 100.0f + 8,
                          static_cast<float>(row) * 140.0f + 10},
             .size = {84, 110}},
            kit::ButtonStyle{.label = std::to_string(n), .color = palette::orange, .textSize = 40},
            *s.controller, "PlayLevel", n);
    }
    kit::button(scene, "backButton", s.canvas.get(),
                {.anchor = {0, 0}, .pivot = {0, 0}, .position = {30, 30}, .size = {90, 90}},
                kit::ButtonStyle{.icon = Icon::Back, .color = palette::inkLight, .round = true},
                *s.controller, "Open", 0);
    finish(scene, s);
}

void gameOver(Scene& scene) {
    // The stored outcome of the last level, as the level left it.
    const std::string outcome = prefs(scene.engine()).getText(keys::GameOver, "");
    const bool parked = outcome == outcomes::LevelComplete;
    // Three cases: a completed level shows the stored earning (0 if none was stored), a crash has
    // its own line, and an outcome matching neither constant falls through to "Level over". With
    // 150 stored, the first reads "Parked! Earned 150 xp".
    const std::string note =
        parked ? "Parked! Earned " +
                     std::to_string(prefs(scene.engine()).getInt(keys::Earning, 0)) + " xp"
        : outcome == outcomes::Crash ? "Crashed. Try that bay again"
                                     : "Level over";
    // Only a completed level gets the green look and its own title; a crash and an unknown outcome
    // share "RESULT" in orange.
    auto s = screen(scene, parked ? "LEVEL COMPLETE" : "RESULT", note,
                    parked ? rgb(0x49d17d) : rgb(0xffb347), parked ? rgb(0x1e8a4c) : rgb(0xe0672a),
                    {scenes::LevelSelection, scenes::MainMenu}, scenes::LevelSelection);
    // Same order as the targets: the first placement goes with NEXT, the second with HOME.
    s.controller->placements = {"GameOver_NextAds", "GameOver_HomeAds"};
    s.controller->neverSleep = true;
    kit::panel(scene, "outcome", s.canvas.get(),
               {.anchor = {0.5f, 0.5f}, .position = {0, 0}, .size = {200, 200}},
               ImageDef{.color = withAlpha(palette::white, 0.18f),
                        .shape = Shape::Circle,
                        .icon = parked ? Icon::Trophy : Icon::Restart,
                        .iconColor = palette::white,
                        .iconSize = 0.56f,
                        .raycastTarget = false});
    // NEXT leads to level selection, not straight into the following level. The button spans 20 to
    // 340 right of the centre and HOME mirrors it on the left, so 40 stays free between them.
    kit::button(
        scene, "nextButton", s.canvas.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {180, -90}, .size = {320, 96}},
        big("NEXT", Icon::Play, palette::green), *s.controller, "Open", 0);
    kit::button(
        scene, "homeButton", s.canvas.get(),
        {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .position = {-180, -90}, .size = {320, 96}},
        big("HOME", Icon::Home, palette::blue), *s.controller, "Open", 1);
    finish(scene, s);
}

}  // namespace game::layouts
