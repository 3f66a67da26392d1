/*
 * Builds the "more games" list: a button placed on the caller's canvas and a hidden window on a
 * canvas of its own. A MoreAppsHandler on a separate object ties them together, as the buttons
 * call its operations and its fields point at the pieces built here. No rows are made during the
 * layout. The handler receives a row-building function instead, which hangs each row under the
 * handler's content node, so that node has to be set before the function is first called.
 */
#include "game/promotion/MoreAppsHandler.h"
#include "game/scenes/Kit.h"
#include "game/scenes/PromoLayouts.h"
#include "platform/core/Engine.h"
#include "platform/services/AppServices.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;
using promotion::MoreAppsHandler;

namespace {

// The height is the step from one row to the next, not that of the row's panel, which is 12 less:
// 100 high with a gap of 12. Four visible rows make a content area 448 high.
constexpr float kRowHeight = 112.0f;
constexpr int kVisibleRows = 4;

// One row of the list: the icon, the title and the store button.
MoreAppsHandler::Row row(MoreAppsHandler& handler, int index) {
    // The builder is given only the handler and an index, so the scene is taken from the handler.
    // Object names count from 1 while OpenApp receives the index from 0: the first row is
    // "moreAppsRow1" and opens app 0.
    Scene& scene = handler.scene();
    auto root =
        kit::panel(scene, "moreAppsRow" + std::to_string(index + 1), handler.content.get(),
                   {.anchor = {0, 0}, .pivot = {0, 0}, .size = {640, kRowHeight - 12}},
                   ImageDef{.color = palette::inkLight, .radius = 22, .raycastTarget = false});
    // The frame carries a grey star of its own, so the row has something in the icon's place while
    // the image above it has no picture.
    auto frame =
        kit::panel(scene, "moreAppsIconFrame" + std::to_string(index + 1), root.get(),
                   {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {12, 0}, .size = {80, 80}},
                   ImageDef{.color = palette::white,
                            .radius = 18,
                            .icon = Icon::Star,
                            .iconColor = palette::grey,
                            .iconSize = 0.5f,
                            .raycastTarget = false});
    auto icon = kit::node(scene, "moreAppsIcon" + std::to_string(index + 1), frame.get(),
                          {.stretch = true, .margins = {5, 5, 5, 5}})
                    ->add<Image>(ImageDef{.shape = Shape::None, .raycastTarget = false});
    // Created without text. The label is returned with the row so that the title can be filled in
    // later.
    auto title = kit::label(
        scene, "moreAppsTitle" + std::to_string(index + 1), root.get(),
        {.anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {112, 0}, .size = {330, 60}},
        TextDef{.size = 28, .align = Align::Left});
    kit::button(scene, "moreAppsGet" + std::to_string(index + 1), root.get(),
                {.anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-14, 0}, .size = {170, 64}},
                kit::ButtonStyle{
                    .label = "GET", .icon = Icon::Play, .color = palette::green, .textSize = 26},
                handler, "OpenApp", index);
    // The values are matched to Row's members by position, so this order has to follow the
    // struct's.
    return {root, icon, title};
}

}  // namespace

std::shared_ptr<MoreAppsHandler> moreApps(Scene& scene, GameObject* parent, UiRectDef buttonRect) {
    auto holder = scene.create("moreApps");
    auto handler = holder->add<MoreAppsHandler>();
    // The service may be absent; the handler then keeps the address it was constructed with.
    if (auto* app = scene.engine().services().find<services::AppServices>())
        handler->configFileUrl = app->addresses().moreApps;
    // Hands over the same numbers that size the rows and the content area below, so the handler's
    // idea of the list agrees with what is drawn.
    handler->rowHeight = kRowHeight;
    handler->visibleRows = kVisibleRows;
    handler->rowBuilder = &row;

    auto button = kit::button(
        scene, "moreAppsButton", parent, buttonRect,
        kit::ButtonStyle{
            .label = "MORE GAMES", .icon = Icon::Grid, .color = palette::purple, .textSize = 26},
        *handler, "OpenMoreApps");
    // The kit returns the button component, while the field wants an owning pointer to its object,
    // hence shared_from_this.
    handler->moreAppsButton = button->gameObject().shared_from_this();

    // Sort order 19 puts the window over canvases left at the default 0, such as the main menu's.
    auto root = kit::canvas(scene, "moreAppsCanvas", 19);
    auto panel = kit::panel(scene, "moreAppsPanel", root.get(), {.stretch = true},
                            ImageDef{.color = palette::shade, .shape = Shape::Rect});
    // The panel is switched off, not the canvas, so whoever opens the list has to activate
    // moreAppsPanel.
    panel->setActive(false);
    kit::focusScope(*panel);
    handler->moreAppsPanel = panel;
    auto card =
        kit::panel(scene, "moreAppsCard", panel.get(), {.anchor = {0.5f, 0.5f}, .size = {760, 590}},
                   ImageDef{.color = palette::ink, .radius = 36});
    kit::label(scene, "moreAppsHeading", card.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 24}, .size = {600, 56}},
               TextDef{.text = "MORE GAMES", .size = 42, .color = palette::yellow});
    handler->content = kit::node(scene, "moreAppsContent", card.get(),
                                 {.anchor = {0, 0},
                                  .pivot = {0, 0},
                                  .position = {40, 100},
                                  .size = {640, kRowHeight * kVisibleRows}});
    // The bar is 448 - 16 = 432 high and begins 4 below the content's top. It covers x 714 to 736
    // of the card, clear of the rows, which end at 680.
    handler->scrollbar = kit::node(scene, "moreAppsScroll", card.get(),
                                   {.anchor = {1, 0},
                                    .pivot = {1, 0},
                                    .position = {-24, 104},
                                    .size = {22, kRowHeight * kVisibleRows - 16}})
                             ->add<Scrollbar>(ScrollbarDef{.handleSize = 0.3f});
    kit::closeButton(scene, "moreAppsClose", card.get(), *handler, "CloseMoreApps");
    return handler;
}

}  // namespace game::layouts
