// The result screen: the car park in 3D round the car just driven, the result
// card (level complete or crash, the level, the earning, the collisions, the
// parking figures), home, restart and next, the balance the coins fly into, the
// rate-us card, the loading overlay.
#include "game/menus/BubbleFast.h"
#include "game/menus/CoinFlight.h"
#include "game/menus/CountUp.h"
#include "game/menus/MenuTemplates.h"
#include "game/play/GameOver.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/Panels.h"
#include "platform/core/GameObject.h"
#include "platform/ui/FocusScope.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// Widths inside the card are derived from this size, but the heights are fixed numbers chosen for
// 440. From the top: title 58 to 102, earning 146 to 216, parking row 268 to 364, collisions 372
// to 416. A change of height moves the collisions row alone, since it hangs from the lower edge.
constexpr glm::vec2 kCardSize{600, 440};

// The banner across the top of the card, with the outcome's icon.
void ribbon(Scene& scene, GameObject* panel, const std::string& name, const std::string& text,
            Color color, Icon icon) {
    // The pivot is the middle of the band and the anchor the top edge of the card, so half of the
    // 84 stands above the card and 42 reach into it. The level title starts at 58 and clears it by
    // 16. The radius is half the height, which makes the ends round.
    auto band = kit::panel(scene, name + "Ribbon", panel,
                           {.anchor = {0.5f, 0},
                            .pivot = {0.5f, 0.5f},
                            .position = {0, 0},
                            .size = {kCardSize.x - 60, 84}},
                           ImageDef{.color = color,
                                    .radius = 42,
                                    .outline = palette::white,
                                    .outlineWidth = 4,
                                    .raycastTarget = false});
    kit::panel(scene, name + "Icon", band.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {14, 0}, .size = {60, 60}},
               ImageDef{.color = withAlpha(palette::white, 0.25f),
                        .shape = Shape::Circle,
                        .icon = icon,
                        .iconColor = palette::white,
                        .iconSize = 0.6f,
                        .raycastTarget = false});
    kit::label(scene, name + "Heading", band.get(), {.stretch = true, .margins = {70, 0, 20, 0}},
               TextDef{.text = text, .size = 44});
}

// Fills the body of the card for a finished level and returns it hidden. It covers the whole card,
// so its positions count from the card's top and must leave room for the title and the collisions
// row, which belong to resultCard.
kit::ObjectPtr completePanel(Scene& scene, GameObject* card, GameOver& result) {
    auto panel = kit::node(scene, "levelComplete", card, {.stretch = true});
    ribbon(scene, panel.get(), "complete", "LEVEL COMPLETE", palette::green, Icon::Trophy);
    kit::label(scene, "earnedCaption", panel.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 116}, .size = {300, 30}},
               TextDef{.text = "EARNED", .size = 22, .color = palette::grey, .shadow = false});
    // The balance function looks this node up by the name "earned" as the place where the coins
    // start, so the two strings must stay the same.
    auto amount = kit::node(
        scene, "earned", panel.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 146}, .size = {300, 70}});
    kit::panel(scene, "earnedCoin", amount.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {6, 0}, .size = {58, 58}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Coin,
                        .iconColor = palette::coin,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    // The left margin of 70 keeps the text clear of the coin, which takes up 6 to 64.
    result.totalEarningTxt = kit::label(
        scene, "totalEarningTxt", amount.get(), {.stretch = true, .margins = {70, 0, 0, 0}},
        TextDef{.text = "0 xp", .size = 56, .color = palette::coin, .align = Align::Left});
    // CountUp is added to the object of the label itself, the same arrangement as for the balance
    // at the top of the screen.
    result.totalEarningTxt->gameObject().add<CountUp>();

    // The parking figures have a node of their own so that they can be shown or left out as one,
    // whatever the rest of the panel does.
    result.parkingRow = kit::node(scene, "parkingRow", panel.get(),
                                  {.anchor = {0.5f, 0},
                                   .pivot = {0.5f, 0},
                                   .position = {0, 268},
                                   .size = {kCardSize.x - 60, 96}});
    kit::panel(scene, "parkingIcon", result.parkingRow.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {8, 6}, .size = {52, 52}},
               ImageDef{.color = palette::blue,
                        .shape = Shape::Circle,
                        .icon = Icon::Parking,
                        .iconColor = palette::white,
                        .iconSize = 0.6f,
                        .raycastTarget = false});
    // The box runs from 74, right of the icon, to 534 and so stays inside the row's width of 540.
    result.parkedFigures =
        kit::label(scene, "parkedFigures", result.parkingRow.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {74, 4}, .size = {460, 34}},
                   TextDef{.text = "", .size = 25, .align = Align::Left});
    result.bestFigures =
        kit::label(scene, "bestFigures", result.parkingRow.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {74, 40}, .size = {300, 28}},
                   TextDef{.text = "",
                           .size = 21,
                           .color = palette::grey,
                           .align = Align::Left,
                           .style = FontStyle::Regular,
                           .shadow = false});
    // The badge shares the second line with the best figures: its middle is at 38 + 17 = 55,
    // theirs at 40 + 14 = 54. The radius of 17 is half its height.
    result.newBest =
        kit::panel(scene, "newBest", result.parkingRow.get(),
                   {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-6, 38}, .size = {176, 34}},
                   ImageDef{.color = palette::yellow, .radius = 17, .raycastTarget = false});
    result.newBestText =
        kit::label(scene, "newBestText", result.newBest.get(), {.stretch = true},
                   TextDef{.text = "NEW BEST", .size = 19, .color = palette::ink, .shadow = false});
    // Three switches are nested here. The badge is seen only when it, the parking row and the
    // whole panel are active, so showing a new best takes all three.
    result.newBest->setActive(false);
    result.parkingRow->setActive(false);
    panel->setActive(false);
    return panel;
}

// The counterpart of completePanel for a crash, hidden in the same way. It covers the same area of
// the card, so only one of the two should be active at a time.
kit::ObjectPtr crashPanel(Scene& scene, GameObject* card, GameOver& result) {
    auto panel = kit::node(scene, "crash", card, {.stretch = true});
    ribbon(scene, panel.get(), "crash", "CRASHED", palette::red, Icon::Warning);
    // The reason and the tip start empty, since they depend on the run. Both wrap and are aligned
    // to the top, so a longer text grows downwards from 130 and from 250 instead of shifting its
    // first line.
    result.crashReason =
        kit::label(scene, "crashReason", panel.get(),
                   {.anchor = {0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {0, 130},
                    .size = {kCardSize.x - 90, 130}},
                   TextDef{.text = "", .size = 30, .valign = VAlign::Top, .wrap = true});
    // The box of the tip ends at 250 + 90 = 340, which leaves 32 above the collisions row at 372.
    result.crashTipText = kit::label(scene, "crashTip", panel.get(),
                                     {.anchor = {0.5f, 0},
                                      .pivot = {0.5f, 0},
                                      .position = {0, 250},
                                      .size = {kCardSize.x - 110, 90}},
                                     TextDef{.text = "",
                                             .size = 23,
                                             .color = palette::grey,
                                             .valign = VAlign::Top,
                                             .style = FontStyle::Regular,
                                             .shadow = false,
                                             .wrap = true});
    panel->setActive(false);
    return panel;
}

// The card both outcomes share: the level's title and the collisions of the run.
kit::ObjectPtr resultCard(Scene& scene, GameObject* canvas, GameOver& result) {
    // The card spans 40 to 640 across the screen. Its top is at 92 and not higher because the
    // ribbon stands 42 above it, up to 50.
    auto card =
        kit::panel(scene, "resultCard", canvas,
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {40, 92}, .size = kCardSize},
                   ImageDef{.color = withAlpha(palette::ink, 0.93f),
                            .radius = 30,
                            .outline = withAlpha(palette::white, 0.3f),
                            .outlineWidth = 3,
                            .raycastTarget = false});
    result.levelTitle = kit::label(scene, "levelTitle", card.get(),
                                   {.anchor = {0.5f, 0},
                                    .pivot = {0.5f, 0},
                                    .position = {0, 58},
                                    .size = {kCardSize.x - 60, 44}},
                                   TextDef{.text = "", .size = 30});
    // The row hangs from the lower edge of the card and is outside both outcome panels, so it
    // stays visible whichever of them is shown.
    auto hits = kit::node(scene, "collisionsRow", card.get(),
                          {.anchor = {0.5f, 1},
                           .pivot = {0.5f, 1},
                           .position = {0, -24},
                           .size = {kCardSize.x - 60, 44}});
    kit::panel(scene, "collisionsIcon", hits.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {14, 0}, .size = {40, 40}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Warning,
                        .iconColor = palette::yellow,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    result.collisions =
        kit::label(scene, "collisions", hits.get(), {.stretch = true, .margins = {66, 0, 0, 0}},
                   TextDef{.text = "", .size = 26, .align = Align::Left});
    // Both panels come back hidden. Until one is made active the card shows the title and the
    // collisions row alone, and their texts are empty too.
    result.levelComplete = completePanel(scene, card.get(), result);
    result.crash = crashPanel(scene, card.get(), result);
    return card;
}

// Home, restart and next under the card; restart and next can pulse.
std::shared_ptr<Button> wayOn(Scene& scene, GameObject* canvas, GameOver& result) {
    // The middles are 205 apart and the buttons 190 wide, which leaves gaps of 15. Home starts at
    // 135 - 95 = 40 and next ends at 545 + 95 = 640, so the row is exactly as wide as the result
    // card above it.
    const struct {
        const char* name;
        const char* label;
        Icon icon;
        Color color;
        // The name of the operation on GameOver. It also decides below which button is pulsed and
        // which is stored, so a renamed operation has to be changed in the comparisons as well.
        const char* op;
        float x;
    } buttons[] = {{"homeButton", "HOME", Icon::Home, palette::blue, "Home", 135},
                   {"restart", "RESTART", Icon::Restart, palette::orange, "Restart", 340},
                   {"nextButton", "NEXT", Icon::Play, palette::green, "Next", 545}};
    std::shared_ptr<Button> next;
    for (const auto& b : buttons) {
        auto button = kit::button(
            scene, b.name, canvas,
            {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {b.x, -44}, .size = {190, 88}},
            kit::ButtonStyle{.label = b.label, .icon = b.icon, .color = b.color, .textSize = 21},
            result, b.op);
        // Comparing with a std::string compares the characters, where two const char pointers
        // would compare addresses. The pulse is added switched off, so restart and next stay still
        // until something enables it.
        if (b.op != std::string("Home")) button->gameObject().add<BubbleFast>()->setEnabled(false);
        if (b.op == std::string("Restart"))
            result.restart = button->gameObject().shared_from_this();
        // Next is kept in two forms: its object in the result for later use, and the Button in the
        // local variable, which the caller hands to the focus scope.
        if (b.op == std::string("Next")) {
            result.nextButton = button->gameObject().shared_from_this();
            next = button;
        }
    }
    return next;
}

// A card beside the result, not over it: the player may rate or just go on.
kit::ObjectPtr rateCard(Scene& scene, GameObject* canvas, GameOver& result) {
    auto card =
        kit::panel(scene, "rateUsPanel", canvas,
                   {.anchor = {1, 1}, .pivot = {1, 1}, .position = {-30, -44}, .size = {300, 270}},
                   ImageDef{.color = withAlpha(palette::ink, 0.93f),
                            .radius = 28,
                            .outline = palette::yellow,
                            .outlineWidth = 3});
    kit::label(scene, "rateTitle", card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {24, 20}, .size = {190, 68}},
               TextDef{.text = "Enjoying Curbside?",
                       .size = 25,
                       .align = Align::Left,
                       .valign = VAlign::Top,
                       .wrap = true});
    // The stars are plain pictures without an operation, so a tap on the third does not give three
    // stars. Their middles run from -100 to 100 in steps of 50, which centres the row on the card
    // and leaves 6 between stars 44 wide.
    for (int i = 0; i < 5; ++i)
        kit::panel(scene, "rateStar" + std::to_string(i + 1), card.get(),
                   {.anchor = {0.5f, 0},
                    .pivot = {0.5f, 0},
                    .position = {-100.0f + 50.0f * static_cast<float>(i), 98},
                    .size = {44, 44}},
                   ImageDef{.shape = Shape::None,
                            .icon = Icon::Star,
                            .iconColor = palette::yellow,
                            .iconSize = 1.0f,
                            .raycastTarget = false});
    // The button begins at 270 - 24 - 76 = 170 from the top of the card, below the stars, which
    // end at 98 + 44 = 142.
    kit::button(scene, "rateButton", card.get(),
                {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {220, 76}},
                kit::ButtonStyle{.label = "RATE", .icon = Icon::Heart, .color = palette::orange},
                result, "RateUsFun");
    // Not a focus scope of its own: the keyboard starts on next, the card is a step
    // to the right of it.
    kit::closeButton(scene, "rateClose", card.get(), result, "OnRateOff");
    // The card starts hidden, and whether it appears is decided outside this layout through
    // rateUsPanel.
    card->setActive(false);
    return card;
}

// The balance at the top right, and the coins that fly into it.
void balance(Scene& scene, GameObject* canvas, GameOver& result) {
    // Sets up the counter and the coins that fly to it. It has to run after resultCard, because it
    // needs the "earned" node that completePanel makes.
    result.balance = kit::coinCounter(
        scene, "balance", canvas,
        {.anchor = {1, 0}, .pivot = {1, 0.5f}, .position = {-30, 62}, .size = {240, 64}});
    result.balance->gameObject().add<CountUp>();
    // The layer stretches over the whole canvas, since the coins travel from the card on the left
    // to the counter at the top right.
    result.coinLayer = kit::node(scene, "coinLayer", canvas, {.stretch = true});
    auto flight = result.coinLayer->add<CoinFlight>();
    // The node lies inside levelComplete, which is already inactive at this point, so the search
    // has to reach inactive objects as well.
    flight->from = scene.find("earned")->shared_from_this();
    // The target is the parent of the object that holds the balance, not that object itself. The
    // same parent is used for bump.
    flight->to = result.balance->gameObject().parent()->shared_from_this();
    flight->bump = flight->to;
    // The twelve coins are made in advance and hidden, and CoinFlight gets them in its list. A
    // different number needs a change only here, as far as this layout goes.
    for (int i = 0; i < 12; ++i) {
        // With the anchor at the top left of the layer and the pivot in the middle, a position
        // given to a coin is the place of its centre.
        auto coin = kit::panel(scene, "flyingCoin" + std::to_string(i + 1), result.coinLayer.get(),
                               {.anchor = {0, 0}, .pivot = {0.5f, 0.5f}, .size = {46, 46}},
                               ImageDef{.shape = Shape::None,
                                        .icon = Icon::Coin,
                                        .iconColor = palette::coin,
                                        .iconSize = 1.0f,
                                        .raycastTarget = false});
        coin->setActive(false);
        flight->coins.push_back(coin);
    }
}

}  // namespace

// Builds the screen round one GameOver object, whose fields the helpers fill. Two orders must be
// kept: resultCard comes before balance, which looks up a node of the card, and wayOn comes before
// the focus scope, which needs the next button.
void gameOver(Scene& scene) {
    auto canvas = kit::canvas(scene, "canvas");
    auto result = scene.create("gameOver")->add<GameOver>();
    // Without menu templates levelNames keeps whatever GameOver starts with.
    if (const auto* menus = panels::menuTemplates(scene)) result->levelNames = menus->levelNames;

    // The call both builds the 3D car park and reports whether it could. The flat green backdrop
    // is added only when it reports failure, and before the card and the buttons.
    if (!panels::carPark(scene, panels::CarParkView{
                                    .radius = 8.0f, .height = 2.2f, .speed = 7.0f, .lead = 19.0f}))
        kit::backdrop(scene, canvas.get(), rgb(0x49d17d), rgb(0x1e8a4c));
    resultCard(scene, canvas.get(), *result);
    auto next = wayOn(scene, canvas.get(), *result);
    kit::focusScope(*canvas, next);
    // The card is added after the focus scope has been given next, so it does not change the
    // button the scope was given.
    result->rateUsPanel = rateCard(scene, canvas.get(), *result);
    balance(scene, canvas.get(), *result);
    result->loading = kit::loadingScreen(scene, canvas.get(), false).root;

    const auto audio = panels::screenAudio(scene);
    result->Music = audio.music;
    result->Sound = audio.click;
    // Success and failure get a source each, next to the click source on the same object, so no
    // source has to switch sounds. Both are created through audio.click, which must therefore
    // exist. GameOver holds them and chooses between them, as nothing is played here.
    result->success = audio.click->gameObject().add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::Success, .volume = 0.5f});
    result->failure = audio.click->gameObject().add<audio::AudioSource>(
        audio::AudioSourceDef{.sound = audio::Sound::Fail, .volume = 0.5f});
    kit::clickSounds(scene, *audio.click);
}

}  // namespace game::layouts
