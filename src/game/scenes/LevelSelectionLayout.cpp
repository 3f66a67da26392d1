// The level selection: the car park in 3D under a shade, thirty level cards
// (number, name and the four markers: selection, open, completed, lock), the
// selected level beside the play button, the hand hint, the coins, and the
// panels: the free-cash offer and the loading overlay.
#include "game/menus/BubbleFast.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/MenuTemplates.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/Panels.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

#include <algorithm>

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// Measurements of the level grid. Six cards of 178 with five gaps of 14 make a row 1138 wide.
// Thirty levels fill five rows, which run from 116 down to 116 + 5 * 84 + 4 * 12 = 584. The hand
// hint is placed from the same numbers, so a change here moves both together.
constexpr int kColumns = 6;
constexpr glm::vec2 kCard{178, 84};
constexpr glm::vec2 kGap{14, 12};
constexpr float kGridTop = 116.0f;

// Returns a card's top left corner, with x counted from the horizontal centre of the canvas and y
// from its top, so it fits only rects with anchor {0.5, 0} and pivot {0, 0}. Levels count from 1.
// Level 1 lands at (-569, 116); level 8 is column 1, row 1, so it lands at (-569 + 192, 116 + 96)
// = (-377, 212).
glm::vec2 cardPosition(int level) {
    const int col = (level - 1) % kColumns, row = (level - 1) / kColumns;
    const float width = kColumns * kCard.x + (kColumns - 1) * kGap.x;
    return {-width * 0.5f + static_cast<float>(col) * (kCard.x + kGap.x),
            kGridTop + static_cast<float>(row) * (kCard.y + kGap.y)};
}

void backdrop(Scene& scene, GameObject* canvas) {
    // A false result from carPark means there is no 3D view to show, so a flat green gradient
    // takes its place. The shade below is added in both cases, which keeps the cards' contrast
    // alike.
    if (!panels::carPark(scene,
                         panels::CarParkView{.radius = 15.0f, .height = 8.0f, .speed = 3.0f}))
        kit::backdrop(scene, canvas, rgb(0x2ecc9a), rgb(0x0f7a63));
    kit::panel(
        scene, "shade", canvas, {.stretch = true},
        ImageDef{
            .color = withAlpha(palette::ink, 0.55f), .shape = Shape::Rect, .raycastTarget = false});
}

// A marker child of a level card (its place among the children is its meaning).
void marker(Scene& scene, GameObject* card, const std::string& name, UiRectDef rect, ImageDef look,
            bool visible) {
    // Markers lie over the card, whose own button must get the press, so this is forced off
    // whatever the caller's look says. The look is a copy, so the caller's definition stays as it
    // was.
    look.raycastTarget = false;
    kit::panel(scene, name, card, rect, look)->setActive(visible);
}

// Builds one card and returns its button. The card object itself carries the image, the button and
// the BubbleFast, while everything drawn on top of it is a child object.
std::shared_ptr<Button> levelCard(Scene& scene, GameObject* grid, LevelSelection& screen, int level,
                                  const std::string& name) {
    const std::string n = std::to_string(level);
    auto card = kit::node(
        scene, "levelsHolder" + n, grid,
        {.anchor = {0.5f, 0}, .pivot = {0, 0}, .position = cardPosition(level), .size = kCard});
    card->add<Image>(ImageDef{.color = palette::inkLight,
                              .radius = 20,
                              .outline = withAlpha(palette::white, 0.35f),
                              .outlineWidth = 2});
    auto button = card->add<Button>(false);
    // The level number travels as the bound argument, so one LoadLevel operation serves all the
    // cards. It is the level counted from 1, not an index.
    button->onClick.bind(screen, "LoadLevel", level);
    // Attached but switched off, so a new card starts without it running.
    card->add<BubbleFast>()->setEnabled(false);

    // Children 0 to 3, in this order: selection, open, completed, lock.
    marker(scene, card.get(), "selected" + n, {.stretch = true, .margins = {-6, -6, -6, -6}},
           ImageDef{
               .color = palette::blue, .radius = 24, .outline = palette::yellow, .outlineWidth = 5},
           false);
    // The open and completed markers share one rect at the card's right edge, so showing both at
    // once would draw one over the other.
    marker(scene, card.get(), "open" + n,
           {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-12, 0}, .size = {40, 40}},
           ImageDef{.color = palette::green,
                    .shape = Shape::Circle,
                    .icon = Icon::Play,
                    .iconColor = palette::white,
                    .iconSize = 0.5f},
           false);
    marker(scene, card.get(), "completed" + n,
           {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-12, 0}, .size = {40, 40}},
           ImageDef{.color = palette::coin,
                    .shape = Shape::Circle,
                    .icon = Icon::Check,
                    .iconColor = palette::ink,
                    .iconSize = 0.55f},
           false);
    // Built directly instead of through marker, so nothing here switches it off, unlike the three
    // before it. It must remain the fourth child of the card.
    auto lock = kit::panel(
        scene, "lock" + n, card.get(), {.stretch = true},
        ImageDef{.color = withAlpha(palette::black, 0.5f), .radius = 20, .raycastTarget = false});
    // The icon hangs under the lock panel, not under the card: it appears and disappears with the
    // lock and takes no place among the card's own children.
    kit::panel(scene, "lockIcon" + n, lock.get(),
               {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-14, 0}, .size = {36, 36}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Lock,
                        .iconColor = withAlpha(palette::white, 0.75f),
                        .iconSize = 1.0f,
                        .raycastTarget = false});

    // The labels come after the four markers on purpose. A child added to the card any earlier
    // would shift the places by which the markers are known.
    kit::label(scene, "levelNumber" + n, card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {14, 6}, .size = {90, 46}},
               TextDef{.text = n, .size = 38, .align = Align::Left});
    kit::label(scene, "levelName" + n, card.get(),
               {.anchor = {0, 1}, .pivot = {0, 1}, .position = {15, -8}, .size = {150, 26}},
               TextDef{.text = name,
                       .size = 17,
                       .color = withAlpha(palette::white, 0.85f),
                       .align = Align::Left,
                       .style = FontStyle::Regular});
    return button;
}

void levelGrid(Scene& scene, GameObject* canvas, LevelSelection& screen) {
    // Stretched over the canvas, so that the top centre the cards are anchored to is also the
    // canvas's. The hand hint relies on this: it uses cardPosition too, but is a child of the
    // canvas.
    auto grid = kit::node(scene, "levels", canvas, {.stretch = true});
    for (int level = 1; level <= keys::kLevelCount; ++level) {
        const auto i = static_cast<std::size_t>(level - 1);
        // A list of names shorter than the level count, or an empty one, gives nameless cards
        // instead of a read past its end.
        const std::string name = i < screen.levelNames.size() ? screen.levelNames[i] : "";
        // Pushed in level order, so when the list starts empty the button of a level sits at index
        // level - 1.
        screen.levelsHolder.push_back(levelCard(scene, grid.get(), screen, level, name));
    }
}

// Fills the screen's selectedLevel label and returns the play button for the focus scope. The
// label's right edge is at 170 from the centre and the button's left edge at 200, so right-aligned
// text of any length ends 30 short of the button.
std::shared_ptr<Button> playBar(Scene& scene, GameObject* canvas, LevelSelection& screen) {
    screen.selectedLevel = kit::label(
        scene, "selectedLevel", canvas,
        {.anchor = {0.5f, 1}, .pivot = {1, 0.5f}, .position = {170, -78}, .size = {560, 60}},
        TextDef{.text = "", .size = 34, .align = Align::Right});
    return kit::button(
        scene, "playButton", canvas,
        {.anchor = {0.5f, 1}, .pivot = {0, 0.5f}, .position = {200, -78}, .size = {340, 96}},
        kit::ButtonStyle{
            .label = "PLAY", .icon = Icon::Play, .color = palette::green, .textSize = 42},
        screen, "LoadPlay");
}

// The hand beside the level that is open, beating until it is pressed; on the
// right half of the grid it points from the left.
kit::ObjectPtr handHint(Scene& scene, GameObject* canvas, LevelSelection& screen) {
    // The stored number is clamped before use because cardPosition needs a level that has a card.
    // With nothing stored the hint goes to level 1. It is read once, while the layout is built.
    const int open =
        std::clamp(prefs(scene.engine()).getInt(keys::UnlockedLevel, 1), 1, keys::kLevelCount);
    // Columns 0 to 2 get the hand on the card's right, columns 3 to 5 on its left, so the hint
    // stays over the grid. Level 6 has its card at x = 391: the hint then covers 191 to 451, where
    // the other side would reach 799.
    const bool fromLeft = (open - 1) % kColumns >= kColumns / 2;
    const glm::vec2 card = cardPosition(open);
    const glm::vec2 at = fromLeft ? card + glm::vec2(-200, kCard.y - 18)
                                  : card + glm::vec2(kCard.x - 30, kCard.y - 18);
    auto hint =
        kit::node(scene, "hand", canvas,
                  {.anchor = {0.5f, 0}, .pivot = {0, 0}, .position = at, .size = {260, 80}});
    // The hand is 72 wide and the bubble 180, with 8 between them. From the left the bubble comes
    // first and the hand starts at 188; otherwise the hand starts at 0 and the bubble at 80.
    auto hand = kit::button(
        scene, "handButton", hint.get(),
        {.anchor = {0, 0},
         .pivot = {0, 0},
         .position = {fromLeft ? 188.0f : 0.0f, 0},
         .size = {72, 72}},
        kit::ButtonStyle{
            .icon = Icon::Hand, .color = palette::yellow, .textColor = palette::ink, .round = true},
        screen, "OnHand");
    // The first and last keys both leave the scale at its default, so a beat ends at the size it
    // began with. The length equals the last key's time, which leaves no pause between beats.
    hand->gameObject().add<render::Animator>(render::AnimatorDef{
        .clip = render::AnimationClip{
            .keys = {{.time = 0.0f},
                     {.time = 0.45f, .scale = glm::vec3(1.18f), .ease = render::Ease::Smooth},
                     {.time = 0.9f, .ease = render::Ease::Smooth}},
            .length = 0.9f}});
    // The bubble hangs below the card's edge and over neighbouring cards, so it must not catch
    // presses meant for them.
    auto bubble =
        kit::panel(scene, "handBubble", hint.get(),
                   {.anchor = {0, 0},
                    .pivot = {0, 0},
                    .position = {fromLeft ? 0.0f : 80.0f, 10},
                    .size = {180, 56}},
                   ImageDef{.color = palette::yellow, .radius = 16, .raycastTarget = false});
    kit::label(scene, "handText", bubble.get(), {.stretch = true, .margins = {8, 4, 8, 4}},
               TextDef{.text = "Pick a level, then PLAY",
                       .size = 17,
                       .color = palette::ink,
                       .shadow = false,
                       .wrap = true});
    return hint;
}

}  // namespace

void levelSelection(Scene& scene) {
    auto canvas = kit::canvas(scene, "canvas");
    auto screen = scene.create("levelSelection")->add<LevelSelection>();
    // Has to happen before levelGrid, which reads the names while it builds the cards. Without
    // templates the list is left alone.
    if (const auto* menus = panels::menuTemplates(scene)) screen->levelNames = menus->levelNames;

    backdrop(scene, canvas.get());
    screen->totalCoin =
        panels::topBar(scene, canvas.get(), "LEVELS", *screen, "BackButton", "totalCoin").coins;
    levelGrid(scene, canvas.get(), *screen);
    auto play = playBar(scene, canvas.get(), *screen);
    // The keyboard starts on the play button, not on the first card.
    kit::focusScope(*canvas, play);
    screen->hand = handHint(scene, canvas.get(), *screen);

    screen->freeCashPanel = panels::freeCashPanel(scene, canvas.get(), *screen);
    screen->loading = kit::loadingScreen(scene, canvas.get(), false).root;

    const auto audio = panels::screenAudio(scene);
    screen->Music = audio.music;
    screen->Sound = audio.click;
    // Stays at the end: by now the cards, the hand and the panels' buttons exist, and a button
    // added later would be missed.
    kit::clickSounds(scene, *audio.click);
}

}  // namespace game::layouts
