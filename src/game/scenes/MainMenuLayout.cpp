// The main menu: the car park in 3D behind the game's name and the play button,
// a row of round controls (settings, rating, our games, privacy, exit), the
// button of the more-games list, the coins with the free-cash button, and its
// panels: settings, privacy notice, exit dialog, free-cash offer, loading
// overlay, and the cross-promotion pop-up above them all.
#include "game/menus/MainManager.h"
#include "game/monetisation/AdsObject.h"
#include "game/promotion/MoreAppsHandler.h"
#include "game/promotion/SelfCrossPromotionHandler.h"
#include "game/scenes/Graphics.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/Panels.h"
#include "game/scenes/PromoLayouts.h"
#include "platform/core/GameObject.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// The backdrop: the car park circling behind the title, or a flat picture without it.
void scenery(Scene& scene, GameObject* canvas) {
    // Only the flat picture needs the car silhouette, so it is built inside this branch. The side
    // shade after it is added over either scenery.
    if (!panels::carPark(scene,
                         panels::CarParkView{.radius = 7.4f, .height = 2.3f, .lead = 17.0f})) {
        kit::backdrop(scene, canvas, rgb(0x5ec8ff), rgb(0x2377e8));
        auto hero = kit::node(scene, "hero", canvas, {.anchor = {0.7f, 0.62f}, .size = {420, 170}});
        hero->add<CarSilhouette>(palette::orange);
    }
    // A soft shade down the left side keeps the title and buttons readable over the 3D.
    kit::node(scene, "menuShade", canvas, {.anchor = {0, 0}, .pivot = {0, 0}, .size = {900, 720}})
        ->add<SideShade>(withAlpha(palette::ink, 0.72f));
}

// Places the two lines of the title and returns the play button, which mainMenu makes the first
// focus of the canvas.
std::shared_ptr<Button> titleAndPlay(Scene& scene, GameObject* canvas, MainManager& menu) {
    kit::label(scene, "title", canvas,
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {60, 70}, .size = {620, 120}},
               TextDef{.text = "CURBSIDE", .size = 104, .align = Align::Left});
    kit::label(scene, "subtitle", canvas,
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {66, 186}, .size = {620, 40}},
               TextDef{.text = "PARK IT LIKE YOU MEAN IT",
                       .size = 28,
                       .color = palette::yellow,
                       .align = Align::Left});
    return kit::button(
        scene, "playButton", canvas,
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {60, 280}, .size = {420, 112}},
        kit::ButtonStyle{
            .label = "PLAY", .icon = Icon::Play, .color = palette::green, .textSize = 48},
        menu, "OnPlay");
}

// Round controls with their names under them; the row has room for one more.
void controlRow(Scene& scene, GameObject* canvas, MainManager& menu) {
    // One entry per control. The name is used for the button object and, with "Name" added, for
    // its label; op is the operation called on the menu. Operations are bound by text, so the
    // compiler does not notice when one is renamed in MainManager.
    const struct {
        const char* name;
        const char* label;
        Icon icon;
        Color color;
        const char* op;
    } controls[] = {{"settingButton", "SETTINGS", Icon::Settings, palette::blue, "OnSetting"},
                    {"rateButton", "RATE US", Icon::Star, palette::orange, "OnRateUS"},
                    {"moreGamesButton", "OUR GAMES", Icon::Car, palette::teal, "OnMoreGame"},
                    {"privacyButton", "PRIVACY", Icon::Shield, palette::purple, "OnPrivacyPolicy"},
                    {"exitButton", "EXIT", Icon::Exit, palette::red, "OnExit"}};
    // The bound repeats the number of entries in the table, so both change together when a control
    // is added or removed.
    for (int i = 0; i < 5; ++i) {
        const auto& c = controls[i];
        // Each control has a slot 104 wide, starting at 60. The button is 80 wide and begins 6
        // into the slot, so its centre is at x + 46, where the label is centred too. For EXIT, i =
        // 4 gives x = 476, a button from 482 to 562 and a centre at 522. A sixth slot would begin
        // at 580.
        const float x = 60.0f + static_cast<float>(i) * 104.0f;
        kit::button(scene, c.name, canvas,
                    {.anchor = {0, 0}, .pivot = {0, 0}, .position = {x + 6, 440}, .size = {80, 80}},
                    kit::ButtonStyle{.icon = c.icon, .color = c.color, .round = true}, menu, c.op);
        // The label is as wide as the step between slots, so neighbouring names can touch but
        // their boxes never overlap.
        kit::label(
            scene, std::string(c.name) + "Name", canvas,
            {.anchor = {0, 0}, .pivot = {0.5f, 0}, .position = {x + 46, 528}, .size = {104, 26}},
            TextDef{.text = c.label, .size = 16});
    }
}

// Builds the notice on the shared dialog and adds the one button it needs. The caller gets only
// the root, which is what has to be shown or hidden; the card and the button are children below
// it.
kit::ObjectPtr privacyPanel(Scene& scene, GameObject* canvas, MainManager& menu) {
    const auto d = kit::dialog(
        scene, "privacyPolicyPanel", canvas,
        kit::DialogDef{
            .title = "YOUR PRIVACY",
            .body = "Curbside keeps your coins, cars, levels and settings on this computer only. "
                    "To make the game better it sends anonymous play statistics (which levels "
                    "are played and finished), and it shows ads from partner networks, which may "
                    "use an advertising identifier. No account, no name, no location.",
            .size = {720, 470},
            .accent = palette::teal,
            .icon = Icon::Shield});
    // Parented to the card instead of the root, so it moves along when the card is animated. It is
    // anchored to the card's bottom edge and keeps its distance from it if the dialog's height
    // changes.
    auto accept = kit::button(
        scene, "acceptButton", d.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -28}, .size = {320, 84}},
        kit::ButtonStyle{.label = "ACCEPT", .icon = Icon::Check, .color = palette::green}, menu,
        "OnPrivacyPolicyAccept");
    // Names the accept button as the first focus of the dialog's scope.
    kit::focusScope(*d.root, accept);
    return d.root;
}

kit::ObjectPtr exitPanel(Scene& scene, GameObject* canvas, MainManager& menu) {
    const auto d = kit::dialog(scene, "exitpanel", canvas,
                               kit::DialogDef{.title = "LEAVE CURBSIDE?",
                                              .body = "Your coins, cars and levels are saved.",
                                              .size = {620, 330},
                                              .accent = palette::red,
                                              .icon = Icon::Exit});
    // The two answers mirror each other about the card's centre: this one ends 14 left of it and
    // the quit button starts 14 right of it. Together they span -254 to 254, inside a card 620
    // wide.
    auto stay = kit::button(
        scene, "stayButton", d.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {1, 1}, .position = {-14, -30}, .size = {240, 80}},
        kit::ButtonStyle{.label = "STAY", .icon = Icon::Back, .color = palette::blue}, menu,
        "OnExitNo");
    kit::button(scene, "quitButton", d.card.get(),
                {.anchor = {0.5f, 1}, .pivot = {0, 1}, .position = {14, -30}, .size = {240, 80}},
                kit::ButtonStyle{.label = "QUIT", .icon = Icon::Exit, .color = palette::red}, menu,
                "OnExitYes");
    // Focus begins on STAY, so confirming at once from the keyboard keeps the player in the game.
    kit::focusScope(*d.root, stay);
    return d.root;
}

}  // namespace

// Builds the whole screen around one MainManager. The manager is created before the widgets
// because the builders bind their buttons to it, and its fields are filled as the pieces come into
// being.
void mainMenu(Scene& scene) {
    auto canvas = kit::canvas(scene, "canvas");
    buildAdsObject(scene);
    auto menu = scene.create("mainManager")->add<MainManager>();

    scenery(scene, canvas.get());
    auto play = titleAndPlay(scene, canvas.get(), *menu);
    // This scope belongs to the canvas. The dialogs carry scopes of their own, so opening one does
    // not need this first focus changed.
    kit::focusScope(*canvas, play);
    controlRow(scene, canvas.get(), *menu);
    // Only the button goes on this canvas; the list opens on a canvas of its own. At y = 588 the
    // button clears the control names, which end at 528 + 26 = 554.
    const auto more =
        moreApps(scene, canvas.get(),
                 {.anchor = {0, 0}, .pivot = {0, 0}, .position = {60, 588}, .size = {300, 76}});
    menu->totalCoin = panels::coinCorner(scene, canvas.get(), *menu, "totalCoin");

    // Before the settings panel, whose volumes are theirs.
    const auto audio = panels::screenAudio(scene);
    // The panel receives the same two sources that the manager gets further down, so its volume
    // settings act on the sounds this screen really plays.
    auto settings = settingsPanel(scene, canvas.get(), *menu, audio.music, audio.click);
    menu->settingPanel = settings.root;
    menu->settingCoin = settings.coins;
    menu->privacyPolicyPanel = privacyPanel(scene, canvas.get(), *menu);
    menu->exitpanel = exitPanel(scene, canvas.get(), *menu);
    menu->freeCashPanel = panels::freeCashPanel(scene, canvas.get(), *menu);
    // Only the root is handed to the manager, and false builds the overlay hidden.
    menu->loading = kit::loadingScreen(scene, canvas.get(), false).root;
    const auto promo = promoPopup(scene);
    // Both windows are made outside the menu's canvas, so the manager is told about them
    // explicitly. This needs moreApps and promoPopup to have run, since they create the objects
    // listed here.
    menu->overlays = {promo->PromoWindow, more->moreAppsPanel};

    menu->Music = audio.music;
    menu->Sound = audio.click;
    // Last, so that the buttons of the dialogs, the more-games list and the pop-up get the click
    // as well as those of the menu itself.
    kit::clickSounds(scene, *audio.click);
}

}  // namespace game::layouts
