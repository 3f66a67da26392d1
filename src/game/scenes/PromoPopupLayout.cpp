/*
 * Builds the cross-promotion pop-up and wires two components on one holder object.
 * SelfCrossPromotionHandler receives the address of its configuration and the window, image and
 * buttons it works with; PromoPopup receives the handler and the same window. The play button
 * calls the handler, while both ways of closing call PromoPopup.
 */
#include "game/promotion/PromoPopup.h"
#include "game/promotion/SelfCrossPromotionHandler.h"
#include "game/scenes/Kit.h"
#include "game/scenes/PromoLayouts.h"
#include "platform/core/Engine.h"
#include "platform/services/AppServices.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;
using promotion::PromoPopup;
using promotion::SelfCrossPromotionHandler;

std::shared_ptr<SelfCrossPromotionHandler> promoPopup(Scene& scene) {
    // The handler sits outside the window so that it starts with the menu.
    auto holder = scene.create("selfCrossPromo");
    auto handler = holder->add<SelfCrossPromotionHandler>();
    // Without the AppServices service the handler keeps its default configFileUrl and the window
    // is still built.
    if (auto* app = scene.engine().services().find<services::AppServices>())
        handler->configFileUrl = app->addresses().promo;
    auto popup = holder->add<PromoPopup>();
    popup->handler = handler;

    auto root = kit::canvas(scene, "promoCanvas", 20);
    // The window fills the canvas with the shade and is the parent of the card, so both components
    // deal with one object for the whole pop-up.
    auto window = kit::panel(scene, "PromoWindow", root.get(), {.stretch = true},
                             ImageDef{.color = palette::shade, .shape = Shape::Rect});
    handler->PromoWindow = window;
    popup->PromoWindow = window;

    auto card =
        kit::panel(scene, "promoCard", window.get(), {.anchor = {0.5f, 0.5f}, .size = {560, 600}},
                   ImageDef{.color = palette::ink,
                            .radius = 36,
                            .outline = withAlpha(palette::white, 0.25f),
                            .outlineWidth = 3});
    kit::label(scene, "promoTitle", card.get(),
               {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 28}, .size = {400, 50}},
               TextDef{.text = "TRY OUR OTHER GAME", .size = 32, .color = palette::yellow});
    auto frame = kit::panel(
        scene, "promoFrame", card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 96}, .size = {260, 260}},
        ImageDef{.color = palette::white, .radius = 40, .raycastTarget = false});
    // Created without a shape or icon, as a place for the promoted picture. Margins of 14 inside
    // the 260 frame leave it a square of 232 with a white border.
    handler->PromoImage =
        kit::node(scene, "PromoImage", frame.get(), {.stretch = true, .margins = {14, 14, 14, 14}})
            ->add<Image>(ImageDef{.shape = Shape::None, .raycastTarget = false});

    handler->PlayBtn = kit::button(
        scene, "PlayBtn", card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -112}, .size = {320, 90}},
        kit::ButtonStyle{
            .label = "PLAY", .icon = Icon::Play, .color = palette::green, .textSize = 36},
        *handler, "OpenPromotedApp");
    // The handler keeps this button although its press goes to PromoPopup. Measured from the
    // card's bottom it covers 28 to 92 and the play button 112 to 202, a gap of 20.
    handler->OkBtn = kit::button(
        scene, "OkBtn", card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -28}, .size = {200, 64}},
        kit::ButtonStyle{.label = "LATER", .color = palette::inkLight, .textSize = 26}, *popup,
        "ClosePromoPopup");
    // Bound to the same operation as LATER, so both controls close the pop-up in the same way.
    kit::closeButton(scene, "promoClose", card.get(), *popup, "ClosePromoPopup");
    kit::focusScope(*window, handler->PlayBtn);
    return handler;
}

}  // namespace game::layouts
