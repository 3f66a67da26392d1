/*
 * Builds a sponsored card and the handler that feeds it. The NativeAdsHandler sits on its own
 * object beside the card and is given the image to fill and the play button, which calls back into
 * it. A second component on that object links the handler to the card. The caller chooses the
 * parent and the place, and receives the handler.
 */
#include "game/promotion/NativeAdsHandler.h"
#include "game/promotion/PromoPopup.h"
#include "game/scenes/Kit.h"
#include "game/scenes/PromoLayouts.h"
#include "platform/core/Engine.h"
#include "platform/services/AppServices.h"

namespace game::layouts {

using namespace platform;
using namespace platform::ui;
using promotion::NativeAdsHandler;

std::shared_ptr<NativeAdsHandler> nativeAdCard(Scene& scene, GameObject* parent, UiRectDef rect) {
    auto holder = scene.create("nativeAds");
    auto handler = holder->add<NativeAdsHandler>();
    // Without the service the handler's address stays as constructed.
    if (auto* app = scene.engine().services().find<services::AppServices>())
        handler->configFileUrl = app->addresses().nativeAds;

    // The caller's anchor, pivot and position count, but its size is replaced, because everything
    // inside is laid out for 300 by 380. The picture frame ends at 62 + 190 = 252 and the button
    // starts at 380 - 22 - 74 = 284.
    rect.size = {300, 380};
    auto card = kit::panel(scene, "nativeAdCard", parent, rect,
                           ImageDef{.color = withAlpha(palette::ink, 0.92f),
                                    .radius = 28,
                                    .outline = withAlpha(palette::white, 0.3f),
                                    .outlineWidth = 2});
    // Lives on the holder, outside the card it targets, so it does not depend on the card's own
    // active state.
    auto reveal = holder->add<promotion::RevealWhenFilled>();
    reveal->handler = handler;
    reveal->target = card;

    kit::panel(scene, "nativeAdBadge", card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {18, 16}, .size = {52, 28}},
               ImageDef{.color = palette::yellow, .radius = 8, .raycastTarget = false});
    // Uses the same rect as the yellow badge so that the text sits on it; move or resize both
    // together.
    kit::label(scene, "nativeAdBadgeText", card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {18, 16}, .size = {52, 28}},
               TextDef{.text = "AD", .size = 18, .color = palette::ink, .shadow = false});
    kit::label(scene, "nativeAdTitle", card.get(),
               {.anchor = {0, 0}, .pivot = {0, 0}, .position = {80, 12}, .size = {200, 36}},
               TextDef{.text = "Sponsored",
                       .size = 22,
                       .color = withAlpha(palette::white, 0.8f),
                       .align = Align::Left,
                       .style = FontStyle::Regular});
    auto frame = kit::panel(
        scene, "nativeAdFrame", card.get(),
        {.anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 62}, .size = {190, 190}},
        ImageDef{.color = palette::white, .radius = 30, .raycastTarget = false});
    // The margins leave a picture of 170 by 170, with 10 of the white frame visible on each side.
    handler->PromoImage =
        kit::node(scene, "PromoImage", frame.get(), {.stretch = true, .margins = {10, 10, 10, 10}})
            ->add<Image>(ImageDef{.shape = Shape::None, .raycastTarget = false});
    handler->PlayBtn = kit::button(
        scene, "PlayBtn", card.get(),
        {.anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -22}, .size = {220, 74}},
        kit::ButtonStyle{
            .label = "PLAY", .icon = Icon::Play, .color = palette::green, .textSize = 30},
        *handler, "OpenPromotedApp");
    return handler;
}

}  // namespace game::layouts
