// The garage: the showroom in 3D with one showcase per vehicle (its turntable and
// spot light, the field spotLight), the vehicle's figures card with its
// price tag, the buy and drive controls between the browse arrows, the owned
// badge and the lock, the coins, the native ad card, and the panels: the
// insufficient-cash notice, the free-cash offer, the loading overlay.
#include "game/menus/MenuTemplates.h"
#include "game/menus/OrbitCamera.h"
#include "game/menus/VehicleSelection.h"
#include "game/scenes/Graphics.h"
#include "game/scenes/Kit.h"
#include "game/scenes/Layouts.h"
#include "game/scenes/Panels.h"
#include "game/scenes/PromoLayouts.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneLighting.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace game::layouts {

using namespace platform;
using namespace platform::ui;

namespace {

// Where the car stands on screen: the middle between the native ad card on the
// left and the figures card on the right.
constexpr float kStageX = 590.0f;

// "sports_coupe" → "Sports coupe".
std::string styleName(const std::string& style) {
    // A style that is an abbreviation needs its own case, since the general rule below would give
    // "Suv".
    if (style == "suv") return "SUV";
    std::string out = style;
    std::replace(out.begin(), out.end(), '_', ' ');
    // Only the first letter is raised, so "off_road" gives "Off road". The test guards out[0] on
    // an empty style, which then gives an empty label. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The nine vehicles as the content describes them; numbered stand-ins without it.
std::vector<VehicleCard> vehicleCards(Scene& scene) {
    if (const auto* menus = panels::menuTemplates(scene); menus && !menus->vehicles.empty())
        return menus->vehicles;
    std::vector<VehicleCard> cards;
    // Only the name is given, so the other fields keep the defaults of VehicleCard. The names
    // count from 1 while the list counts from 0: index 0 is "Vehicle 1".
    for (int i = 0; i < keys::kVehicleCount; ++i)
        cards.push_back(VehicleCard{.name = "Vehicle " + std::to_string(i + 1)});
    return cards;
}

// Builds the 3D half of the garage, or nothing of it when the templates lack a showcase for even
// one vehicle. Either way spotLight ends with count entries, so that an index into it means the
// same vehicle as in the lists that specCards fills.
void showroom(Scene& scene, VehicleSelection& garage, std::size_t count) {
    const auto* menus = panels::menuTemplates(scene);
    if (!menus || menus->showcases.size() < count) {
        // One null for each vehicle keeps the list as long as the others. Code that reads
        // spotLight has to allow for null entries.
        garage.spotLight.assign(count, nullptr);
        return;
    }
    scene.create("lighting")
        ->add<render::SceneLighting>(
            render::DirectionalLight{.direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f)),
                                     .color = {0.95f, 0.9f, 0.8f},
                                     .ambient = {0.36f, 0.4f, 0.52f}},
            render::SkyGradient{.zenith = {0.04f, 0.06f, 0.13f},
                                .horizon = {0.1f, 0.14f, 0.26f},
                                .ground = {0.08f, 0.09f, 0.13f}});
    scene.instantiate(menus->showroom);
    for (std::size_t i = 0; i < count; ++i) {
        auto showcase = scene.instantiate(menus->showcases[i]);
        // The names count from 1: showcases[0] becomes "spotLight1". The suffix matches that of
        // the figures card, so "spotLight3" and "Spec3" belong to the same vehicle.
        showcase->setName(fmt::format("spotLight{}", i + 1));
        // The first showcase alone starts active, which is the same choice specCards makes for its
        // cards. Change both together, or the car on show and the figures beside it will differ at
        // the start.
        showcase->setActive(i == 0);
        // Entries are appended, unlike the assign above, so the list has to be empty on entry. It
        // is built once, for the garage object that carSelection has just created.
        garage.spotLight.push_back(showcase);
    }
    auto cam = scene.create("garageCam");
    cam->add<render::Camera>(render::CameraDef{.fovY = 36, .nearClip = 0.2f, .farClip = 120});
    auto view = cam->add<OrbitCamera>();
    view->radius = 11.0f;
    view->height = 3.3f;
    view->lookHeight = 0.15f;
    view->speed = 0.0f;
    view->angle = 180.0f;
    view->lead = -3.0f;
}

// A figure of the card: its name, its value and a bar of its share of the largest.
void statRow(Scene& scene, GameObject* card, const std::string& name, int row,
             const std::string& caption, const std::string& value, float share) {
    // Rows are 62 apart, counted from the top of the card: row 0 starts at 140 and row 3 at 326.
    // The bar of row 3 ends at 326 + 32 + 10 = 368, and the price tag begins at 470 - 24 - 64 =
    // 382, so a fifth row would need a taller card.
    const float y = 140.0f + static_cast<float>(row) * 62.0f;
    kit::label(scene, name + "Caption", card,
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {28, y}, .size = {200, 26}},
               TextDef{.text = caption,
                       .size = 18,
                       .color = palette::grey,
                       .align = Align::Left,
                       .shadow = false});
    // The value is set in larger type than the caption, so its box is taller and starts 4 higher.
    // The middles of the two boxes, y + 12 and y + 13, then stay nearly level.
    kit::label(scene, name + "Value", card,
               {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-28, y - 4}, .size = {220, 32}},
               TextDef{.text = value, .size = 26, .align = Align::Right});
    // The width of 344 is the card's 400 less a margin of 28 on both sides.
    auto track = kit::panel(
        scene, name + "Track", card,
        {.anchor = {0, 0}, .pivot = {0, 0}, .position = {28, y + 32}, .size = {344, 10}},
        ImageDef{.color = withAlpha(palette::white, 0.12f), .radius = 5, .raycastTarget = false});
    // The bar stretches over the whole track and its visible length comes from fillAmount alone: a
    // share of 0.5 fills 172 of the 344. The lower bound of 0.05 leaves a short stub to see even
    // when the figure is 0.
    kit::panel(scene, name + "Bar", track.get(), {.stretch = true},
               ImageDef{.color = palette::teal,
                        .radius = 5,
                        .fill = FillMethod::Horizontal,
                        .fillAmount = std::clamp(share, 0.05f, 1.0f),
                        .raycastTarget = false});
}

// Works in two passes, since a bar shows a share of the largest figure and that has to be known
// before the first card is built. The cards lie on top of one another in one place, so no more
// than one should be active at a time. Spec, car_Price and vehiclesPrices are filled in the order
// of cards, and one index serves them all.
void specCards(Scene& scene, GameObject* canvas, VehicleSelection& garage,
               const std::vector<VehicleCard>& cards) {
    // These are divisors later on, and starting from 1 keeps them above zero when the cards carry
    // no figures. With top speeds of 180 and 240 the largest becomes 240, and the bars get 180 /
    // 240 = 0.75 and 1.
    float topSpeed = 1, power = 1, mass = 1, length = 1;
    for (const auto& c : cards) {
        topSpeed = std::max(topSpeed, c.topSpeed);
        power = std::max(power, c.power);
        mass = std::max(mass, c.mass);
        // The bar of the size row compares x alone, although its text gives all three measures.
        length = std::max(length, c.size.x);
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const VehicleCard& c = cards[i];
        // The number goes into the name of each object made for this card, which keeps the names
        // of one vehicle apart from those of the next.
        const std::string n = std::to_string(i + 1);
        auto card = kit::panel(
            scene, "Spec" + n, canvas,
            {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-28, 118}, .size = {400, 470}},
            ImageDef{.color = withAlpha(palette::ink, 0.9f),
                     .radius = 28,
                     .outline = withAlpha(palette::white, 0.25f),
                     .outlineWidth = 2,
                     .raycastTarget = false});
        kit::label(scene, "vehicleName" + n, card.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {28, 22}, .size = {260, 58}},
                   TextDef{.text = c.name, .size = 46, .align = Align::Left});
        kit::label(scene, "vehicleClass" + n, card.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .position = {30, 80}, .size = {260, 30}},
                   TextDef{.text = styleName(c.style),
                           .size = 22,
                           .color = palette::yellow,
                           .align = Align::Left,
                           .style = FontStyle::Regular});
        kit::label(scene, "vehicleNumber" + n, card.get(),
                   {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-26, 30}, .size = {90, 30}},
                   TextDef{.text = fmt::format("{} / {}", i + 1, cards.size()),
                           .size = 22,
                           .color = palette::grey,
                           .align = Align::Right,
                           .shadow = false});
        // The row number sets the height in statRow, so it must differ from row to row. The text
        // is rounded to whole units while the bar uses the exact figure: 179.6 reads "180 km/h".
        statRow(scene, card.get(), "topSpeed" + n, 0, "TOP SPEED",
                fmt::format("{:.0f} km/h", c.topSpeed), c.topSpeed / topSpeed);
        statRow(scene, card.get(), "power" + n, 1, "POWER", fmt::format("{:.0f} kW", c.power),
                c.power / power);
        statRow(scene, card.get(), "mass" + n, 2, "MASS", fmt::format("{:.0f} kg", c.mass),
                c.mass / mass);
        statRow(scene, card.get(), "size" + n, 3, "SIZE",
                fmt::format("{:.1f} × {:.1f} × {:.1f} m", c.size.x, c.size.y, c.size.z),
                c.size.x / length);
        // The price tag, shown while the vehicle is locked.
        auto tag = kit::panel(
            scene, "car_Price" + n, card.get(),
            {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -24}, .size = {344, 64}},
            ImageDef{.color = withAlpha(palette::coin, 0.16f),
                     .radius = 32,
                     .outline = palette::coin,
                     .outlineWidth = 3,
                     .raycastTarget = false});
        kit::label(
            scene, "priceCaption" + n, tag.get(),
            {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, 0}, .size = {120, 40}},
            TextDef{.text = "PRICE", .size = 22, .color = palette::coin, .align = Align::Left});
        // The coin and the amount are both placed from the right edge of the tag. The coin ends
        // 180 from that edge and the amount's box begins at 22 + 156 = 178, which leaves a gap of
        // 2. A wider amount box means moving the coin too.
        kit::panel(
            scene, "priceCoin" + n, tag.get(),
            {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-180, 0}, .size = {40, 40}},
            ImageDef{.shape = Shape::None,
                     .icon = Icon::Coin,
                     .iconColor = palette::coin,
                     .iconSize = 1.0f,
                     .raycastTarget = false});
        kit::label(
            scene, "priceAmount" + n, tag.get(),
            {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-22, 0}, .size = {156, 40}},
            TextDef{.text = fmt::format("{} xp", c.price),
                    .size = 30,
                    .color = palette::coin,
                    .align = Align::Right});
        // The tag is a child of the card, so it is seen only when both are active. It starts
        // hidden even on the first card, in step with the owned state that stageControls sets up.
        tag->setActive(false);
        card->setActive(i == 0);
        // These three lines must stay together and run once per card, or the indices of the lists
        // drift apart.
        garage.Spec.push_back(card);
        garage.car_Price.push_back(tag);
        garage.vehiclesPrices.push_back(c.price);
    }
}

// Puts the arrows on both sides of the drive and buy buttons. Those are 360 wide round kStageX, so
// they span 410 to 770, while the arrows span 306 to 394 and 786 to 874, a gap of 16 on either
// side. The middles are level as well: 42 + 44 and 36 + 50 are both 86 above the lower edge.
void browseArrows(Scene& scene, GameObject* canvas, VehicleSelection& garage) {
    // The operation is passed as text, so renaming LeftFun in VehicleSelection means changing the
    // string here too. The same goes for the other buttons of this screen.
    garage.leftButton = kit::button(
        scene, "leftButton", canvas,
        {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {kStageX - 240, -42}, .size = {88, 88}},
        kit::ButtonStyle{.icon = Icon::ArrowLeft, .color = palette::blue, .round = true}, garage,
        "LeftFun");
    garage.rightButton = kit::button(
        scene, "rightButton", canvas,
        {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {kStageX + 240, -42}, .size = {88, 88}},
        kit::ButtonStyle{.icon = Icon::ArrowRight, .color = palette::blue, .round = true}, garage,
        "RightFun");
}

// Under the car: the owned badge and drive, or the lock, the price and buy.
std::shared_ptr<Button> stageControls(Scene& scene, GameObject* canvas, VehicleSelection& garage,
                                      int firstPrice) {
    garage.vehicleLockImage = kit::panel(
        scene, "vehicleLockImage", canvas,
        {.anchor = {0, 0.5f}, .pivot = {0.5f, 0.5f}, .position = {kStageX, -205}, .size = {88, 88}},
        ImageDef{.color = withAlpha(palette::ink, 0.78f),
                 .shape = Shape::Circle,
                 .outline = withAlpha(palette::white, 0.8f),
                 .outlineWidth = 4,
                 .icon = Icon::Lock,
                 .iconColor = palette::white,
                 .iconSize = 0.5f,
                 .raycastTarget = false});
    // The lock and the buy button start hidden, the badge and the drive button visible. The stage
    // therefore opens in the state of an owned vehicle until the garage object changes it.
    garage.vehicleLockImage->setActive(false);

    // The badge starts 150 above the lower edge and the drive button ends at 36 + 100 = 136, so 14
    // stay free between them.
    garage.owned = kit::panel(
        scene, "owned", canvas,
        {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {kStageX, -150}, .size = {190, 46}},
        ImageDef{.color = withAlpha(palette::green, 0.9f), .radius = 23, .raycastTarget = false});
    kit::panel(scene, "ownedIcon", garage.owned.get(),
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {14, 0}, .size = {30, 30}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Check,
                        .iconColor = palette::white,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    kit::label(scene, "ownedText", garage.owned.get(), {.stretch = true, .margins = {40, 0, 8, 0}},
               TextDef{.text = "OWNED", .size = 24});

    auto play = kit::button(
        scene, "playButton", canvas,
        {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {kStageX, -36}, .size = {360, 100}},
        kit::ButtonStyle{
            .label = "DRIVE", .icon = Icon::Play, .color = palette::green, .textSize = 42},
        garage, "Play");
    // The garage keeps the object of the drive button here but the Button itself for buyBtn.
    // gameObject() is used as a reference, so shared_from_this supplies the shared pointer that
    // the field holds.
    garage.playButton = play->gameObject().shared_from_this();

    // Buy has exactly the place and size of drive, so one of the two must be hidden whenever the
    // other is shown. The style has no label because the button carries three parts of its own:
    // the word, the coin and the price.
    garage.buyBtn = kit::button(
        scene, "buyBtn", canvas,
        {.anchor = {0, 1}, .pivot = {0.5f, 1}, .position = {kStageX, -36}, .size = {360, 100}},
        kit::ButtonStyle{.color = palette::orange}, garage, "UnlockVehicle");
    auto& buy = garage.buyBtn->gameObject();
    kit::label(scene, "buyLabel", &buy,
               {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {34, 0}, .size = {110, 60}},
               TextDef{.text = "BUY", .size = 40, .align = Align::Left});
    kit::panel(scene, "buyCoin", &buy,
               {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-176, 0}, .size = {40, 40}},
               ImageDef{.shape = Shape::None,
                        .icon = Icon::Coin,
                        .iconColor = palette::yellow,
                        .iconSize = 1.0f,
                        .raycastTarget = false});
    // One label serves every vehicle, as there is a single buy button. It starts with the price of
    // the first card, and the text has to be replaced when another vehicle is chosen.
    garage.price = kit::label(
        scene, "price", &buy,
        {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-28, 0}, .size = {146, 50}},
        TextDef{.text = fmt::format("{} xp", firstPrice), .size = 30, .align = Align::Right});
    buy.setActive(false);
    // Drive is handed back because playButton holds only its object, while the focus scope in
    // carSelection is given the Button.
    return play;
}

// Builds the notice and stores the shortfall label in the garage, but leaves storing the notice
// itself to the caller. The scene name has a single f, like the field insuficientCash, so a search
// for it needs that spelling.
kit::ObjectPtr insufficientCash(Scene& scene, GameObject* canvas, VehicleSelection& garage) {
    const auto d = kit::dialog(
        scene, "insuficientCash", canvas,
        kit::DialogDef{.title = "NOT ENOUGH COINS",
                       .body = "Park more cars to earn coins, or watch a video for free ones.",
                       .size = {640, 400},
                       .accent = palette::orange,
                       .icon = Icon::Coin});
    // The text starts empty because the amount depends on the vehicle and the balance. The line
    // ends at 192 + 40 = 232 and the OK button begins at 400 - 28 - 80 = 292.
    garage.shortfall = kit::label(
        scene, "shortfall", d.card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 192}, .size = {560, 40}},
        TextDef{.text = "", .size = 28, .color = palette::coin});
    auto ok = kit::button(
        scene, "okButton", d.card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -28}, .size = {240, 80}},
        kit::ButtonStyle{.label = "OK", .icon = Icon::Check, .color = palette::green}, garage,
        "OKFun");
    // The notice gets a focus scope of its own with OK as its button, apart from the scope of the
    // canvas, which is given drive.
    kit::focusScope(*d.root, ok);
    return d.root;
}

}  // namespace

// Creates the garage object first and then lets each helper fill in the fields it is responsible
// for. The order matters where one step reads what another stored: the arrows must exist before
// the focus scope is given them, and the drive button before the scope is made.
void carSelection(Scene& scene) {
    auto canvas = kit::canvas(scene, "canvas");
    auto garage = scene.create("vehicleSelection")->add<VehicleSelection>();
    // The list is read once and shared, so the showcases, the cards and the first price come from
    // the same vehicles in the same order.
    const std::vector<VehicleCard> cards = vehicleCards(scene);

    showroom(scene, *garage, cards.size());
    // The flat backdrop stands in for the 3D room when there are no menu templates. It is added
    // before the other parts of the canvas.
    if (!panels::menuTemplates(scene))
        kit::backdrop(scene, canvas.get(), rgb(0x3c4f7c), rgb(0x141c33));
    garage->totalEarningTxt =
        panels::topBar(scene, canvas.get(), "GARAGE", *garage, "BackButton", "totalEarningTxt")
            .coins;
    specCards(scene, canvas.get(), *garage, cards);
    browseArrows(scene, canvas.get(), *garage);
    auto drive = stageControls(scene, canvas.get(), *garage, cards.front().price);
    // The arrow keys and the d-pad browse the cars; up and down reach the buttons.
    FocusScope& scope = kit::focusScope(*canvas, drive);
    // Both buttons come from the fields that browseArrows filled, so these lines cannot move above
    // that call.
    scope.leftPresses = garage->leftButton;
    scope.rightPresses = garage->rightButton;
    nativeAdCard(scene, canvas.get(),
                 {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {24, -10}});

    // The panels are added after the controls and the ad card that they are meant to cover.
    garage->insuficientCash = insufficientCash(scene, canvas.get(), *garage);
    garage->freeCashPanel = panels::freeCashPanel(scene, canvas.get(), *garage);
    garage->loading = kit::loadingScreen(scene, canvas.get(), false).root;

    const auto audio = panels::screenAudio(scene);
    garage->Music = audio.music;
    garage->Sound = audio.click;
    // This runs last, when the buttons of the screen and its panels have been made. The same click
    // source is also kept as Sound.
    kit::clickSounds(scene, *audio.click);
}

}  // namespace game::layouts
