/*
 * Builds the common pieces of the game's screens: canvases, panels, labels, buttons, dialogs and
 * the loading overlay. The larger pieces are put together from the smaller ones, down to node,
 * which creates a scene object with a rectangle. Buttons reach the game through operations bound
 * by name on a target component, so the target has to exist before its button. Most builders
 * return the piece that the caller will go on to change, such as the text of a counter or the root
 * and card of a dialog.
 */
#include "game/scenes/Kit.h"

#include "game/scenes/Graphics.h"

#include "game/state/LoadingManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Slider.h"

namespace game::kit {

using namespace platform;
using namespace platform::ui;

// The stretched rectangle gives the children the full area to anchor to.
ObjectPtr canvas(Scene& scene, std::string name, int sortOrder) {
    auto o = scene.create(std::move(name));
    o->add<Canvas>(sortOrder);
    o->add<UiRect>(UiRectDef{.stretch = true});
    return o;
}

ObjectPtr node(Scene& scene, std::string name, GameObject* parent, UiRectDef rect) {
    auto o = scene.create(std::move(name), parent);
    o->add<UiRect>(rect);
    return o;
}

ObjectPtr panel(Scene& scene, std::string name, GameObject* parent, UiRectDef rect,
                ImageDef image) {
    auto o = node(scene, std::move(name), parent, rect);
    o->add<Image>(image);
    return o;
}

// Raycasts are turned off whatever the caller's TextDef says. A text lying on a button would
// otherwise take the click meant for the button.
std::shared_ptr<Text> label(Scene& scene, std::string name, GameObject* parent, UiRectDef rect,
                            TextDef text) {
    auto o = node(scene, std::move(name), parent, rect);
    text.raycastTarget = false;
    return o->add<Text>(std::move(text));
}

// There are two forms. Without a label the icon is drawn by the button's own image; with one, the
// icon becomes a child at the left and the text takes the rest. Radius and icon size are derived
// from rect.size.y, so the rectangle needs a real height.
std::shared_ptr<Button> button(Scene& scene, std::string name, GameObject* parent, UiRectDef rect,
                               const ButtonStyle& style, Component& target, std::string operation,
                               std::optional<int> argument) {
    auto o = node(scene, std::move(name), parent, rect);
    // Half the height as radius gives the rounded form fully round ends.
    ImageDef look{.color = style.color,
                  .shape = style.round ? Shape::Circle : Shape::Rounded,
                  .radius = rect.size.y * 0.5f,
                  .outline = withAlpha(palette::white, 0.85f),
                  .outlineWidth = 3.0f};
    if (style.label.empty()) {
        look.icon = style.icon;
        look.iconColor = style.textColor;
    }
    o->add<Image>(look);
    auto b = o->add<Button>();
    b->onClick.bind(target, std::move(operation), argument);
    if (!style.label.empty()) {
        const bool withIcon = style.icon != Icon::None;
        const float iconSide = rect.size.y * 0.55f;
        if (withIcon) {
            // The name is read back from the object because the parameter has been moved from.
            auto icon = node(scene, o->name() + "Icon", o.get(),
                             {.anchor = {0, 0.5f},
                              .pivot = {0, 0.5f},
                              .position = {rect.size.y * 0.35f, 0},
                              .size = {iconSide, iconSide}});
            icon->add<Image>(ImageDef{.shape = Shape::None,
                                      .icon = style.icon,
                                      .iconColor = style.textColor,
                                      .iconSize = 1.0f,
                                      .raycastTarget = false});
        }
        // The text is centred in what the icon leaves free. At a height of 84 the icon is 46.2
        // wide and starts at 29.4, so the label's area begins at 75.6. Without an icon it spans
        // the whole button.
        const float left = withIcon ? rect.size.y * 0.35f + iconSide : 0.0f;
        label(scene, o->name() + "Label", o.get(), {.stretch = true, .margins = {left, 0, 0, 0}},
              TextDef{.text = style.label, .size = style.textSize, .color = style.textColor});
    }
    return b;
}

// Covers the buttons that exist at the time of the call, so it belongs at the end of a layout. The
// boundTo test leaves out buttons that already have the sound, so a second call does not make a
// click play twice.
void clickSounds(Scene& scene, Component& clickSource) {
    for (Button* b : scene.componentsOf<Button>(true))
        if (!b->onClick.boundTo("PlaySound")) b->onClick.bind(clickSource, "PlaySound");
}

ObjectPtr backdrop(Scene& scene, GameObject* parent, Color top, Color bottom) {
    auto bg = panel(scene, "backdrop", parent, {.stretch = true},
                    ImageDef{.color = top, .shape = Shape::Rect, .gradientBottom = bottom});
    // Anchored to the bottom centre with a height of 300; the tallest building of the pattern has
    // 260 and stays inside at the reference scale.
    auto city = node(scene, "skyline", bg.get(),
                     {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .size = {1400, 300}});
    city->add<Skyline>(withAlpha(palette::white, 0.10f));
    return bg;
}

// Returns the text, since the amount is what changes. The text carries the plain name, while the
// pill and the coin get suffixes; that is why the name is moved only in the last step.
std::shared_ptr<Text> coinCounter(Scene& scene, std::string name, GameObject* parent,
                                  UiRectDef rect) {
    auto pill = panel(scene, name + "Pill", parent, rect,
                      ImageDef{.color = withAlpha(palette::ink, 0.85f),
                               .radius = rect.size.y * 0.5f,
                               .outline = withAlpha(palette::coin, 0.9f),
                               .outlineWidth = 3});
    // A side of the height less 16, set in by 8, leaves the same border all round: a pill 60 high
    // holds a coin of 44. The text's left margin equals the full height, which leaves another 8
    // after the coin.
    auto icon = node(scene, name + "Coin", pill.get(),
                     {.anchor = {0, 0.5f},
                      .pivot = {0, 0.5f},
                      .position = {8, 0},
                      .size = {rect.size.y - 16, rect.size.y - 16}});
    icon->add<Image>(ImageDef{.shape = Shape::None,
                              .icon = Icon::Coin,
                              .iconColor = palette::coin,
                              .iconSize = 1.0f,
                              .raycastTarget = false});
    return label(
        scene, std::move(name), pill.get(), {.stretch = true, .margins = {rect.size.y, 0, 14, 0}},
        TextDef{.text = "0 xp", .size = 28, .color = palette::coin, .align = Align::Right});
}

// The dialog comes back hidden. The caller adds its buttons to the card and shows it by activating
// the dim, which carries card and focus scope with it.
Dialog dialog(Scene& scene, std::string name, GameObject* parent, const DialogDef& def) {
    auto dim = panel(scene, name, parent, {.stretch = true},
                     ImageDef{.color = palette::shade, .shape = Shape::Rect});
    // Set up before any button exists; a later focusScope call on the same object can name the
    // preferred one.
    focusScope(*dim);
    auto card = panel(scene, name + "Card", dim.get(), {.size = def.size},
                      ImageDef{.color = withAlpha(palette::ink, 0.97f),
                               .radius = 30,
                               .outline = def.accent,
                               .outlineWidth = 4});
    // The badge is 96 high and centred on the card's top edge, so it reaches 48 into the card.
    // With a badge the title therefore moves from 26 down to 56.
    float top = 26.0f;
    if (def.icon != Icon::None) {
        panel(scene, name + "Badge", card.get(),
              {.anchor = {0.5f, 0}, .pivot = {0.5f, 0.5f}, .position = {0, 0}, .size = {96, 96}},
              ImageDef{.color = def.accent,
                       .shape = Shape::Circle,
                       .outline = palette::white,
                       .outlineWidth = 4,
                       .icon = def.icon,
                       .iconColor = palette::white,
                       .iconSize = 0.55f,
                       .raycastTarget = false});
        top = 56.0f;
    }
    label(scene, name + "Title", card.get(),
          {.anchor = {0.5f, 0},
           .pivot = {0.5f, 0},
           .position = {0, top},
           .size = {def.size.x - 120, 56}},
          TextDef{.text = def.title, .size = 42, .color = def.accent});
    // The body starts 70 below the title's top, and its height takes top off again, so it ends 120
    // above the card's lower edge with or without a badge. That strip is left for buttons.
    if (!def.body.empty())
        label(scene, name + "Body", card.get(),
              {.anchor = {0.5f, 0},
               .pivot = {0.5f, 0},
               .position = {0, top + 70},
               .size = {def.size.x - 80, def.size.y - top - 190}},
              TextDef{.text = def.body,
                      .size = 25,
                      .color = withAlpha(palette::white, 0.92f),
                      .valign = VAlign::Top,
                      .style = FontStyle::Regular,
                      .shadow = false,
                      .wrap = true});
    // Hidden only once the standard parts are in place.
    dim->setActive(false);
    return Dialog{dim, card};
}

// Only wires the click to the given operation; closing the card is up to the target.
std::shared_ptr<Button> closeButton(Scene& scene, std::string name, GameObject* card,
                                    Component& target, std::string operation) {
    // Inside the corner, not across it: a card's edge can lie right on the coins or the
    // buttons of the screen behind, and a close control over them reads as theirs.
    return button(scene, std::move(name), card,
                  {.anchor = {1, 0}, .pivot = {1, 0}, .position = {-16, 16}, .size = {60, 60}},
                  ButtonStyle{.icon = Icon::Close, .color = palette::red, .round = true}, target,
                  std::move(operation));
}

// Reuses a scope that is already there, so repeated calls on one object do not pile up components.
// The preferred button is overwritten each time: a call with an empty pointer clears an earlier
// choice.
FocusScope& focusScope(GameObject& object, const std::shared_ptr<Button>& preferred) {
    auto* scope = object.get<FocusScope>();
    if (!scope) scope = object.add<FocusScope>().get();
    scope->preferred = preferred;
    return *scope;
}

// Returns both the overlay's root and the manager that drives it. The holder itself is not
// returned, and the visible flag applies to the root alone.
LoadingScreen loadingScreen(Scene& scene, GameObject* canvas, bool visible) {
    // The manager sits on an always-active holder: it must register when the scene
    // is created, while the overlay it drives stays hidden until a load begins.
    auto holder = node(scene, "loadingScreen", canvas, {.stretch = true});
    auto manager = holder->add<LoadingManager>();
    auto root = panel(
        scene, "loading", holder.get(), {.stretch = true},
        ImageDef{.color = rgb(0x1b2a52), .shape = Shape::Rect, .gradientBottom = rgb(0x0d1430)});
    // Only the root is switched; the holder with the manager stays active in either case.
    root->setActive(visible);

    label(scene, "loadingTitle", root.get(),
          {.anchor = {0.5f, 0.5f}, .position = {0, -150}, .size = {800, 80}},
          TextDef{.text = "LOADING", .size = 64, .color = palette::white});
    // Four cars drive in one after another while the next screen loads.
    for (int i = 0; i < 4; ++i) {
        // The centres lie at -180, -60, 60 and 180, so the row is symmetrical about the middle of
        // the screen.
        auto img = panel(scene, "loadingImages" + std::to_string(i + 1), root.get(),
                         {.anchor = {0.5f, 0.5f},
                          .position = {-180.0f + static_cast<float>(i) * 120.0f, -30},
                          .size = {96, 96}},
                         ImageDef{.color = withAlpha(palette::white, 0.08f),
                                  .shape = Shape::Circle,
                                  .icon = Icon::Car,
                                  .iconColor = i % 2 == 0 ? palette::orange : palette::yellow,
                                  .iconSize = 0.72f,
                                  .raycastTarget = false});
        // Each car starts hidden and is handed to the manager in order from left to right; the
        // order in the list is the order on the screen.
        img->setActive(false);
        manager->loadingImages.push_back(img);
    }
    auto bar = node(scene, "loadingBar", root.get(),
                    {.anchor = {0.5f, 0.5f}, .position = {0, 90}, .size = {640, 34}});
    manager->loadingBar = bar->add<Slider>(SliderDef{.min = 0,
                                                     .max = 1,
                                                     .value = 0,
                                                     .track = withAlpha(palette::white, 0.15f),
                                                     .fill = palette::green,
                                                     .knob = palette::white});
    // The bar only displays progress. Left interactable, it could be dragged by the player.
    manager->loadingBar->interactable = false;
    // The manager gets the text and the bar separately; nothing here links them, so both have to
    // be updated as the load proceeds.
    manager->loadingText = label(scene, "loadingText", root.get(),
                                 {.anchor = {0.5f, 0.5f}, .position = {0, 150}, .size = {300, 50}},
                                 TextDef{.text = "0 %", .size = 34, .color = palette::white});
    return LoadingScreen{root, manager};
}

}  // namespace game::kit
