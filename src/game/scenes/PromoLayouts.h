// The cross-promotion pieces, each built by one small function so that whichever menu
// holds them only calls it: the pop-up over the main menu, the native ad card of the
// garage, and the more-games button with its list. Each takes its descriptor address
// from the running game's addresses.
#pragma once

#include "platform/ui/UiRect.h"

#include <memory>

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game::promotion {
class MoreAppsHandler;
class NativeAdsHandler;
class SelfCrossPromotionHandler;
}  // namespace game::promotion

namespace game::layouts {

// On a canvas of its own above the menu; opens itself (see PromoPopup).
std::shared_ptr<promotion::SelfCrossPromotionHandler> promoPopup(platform::Scene& scene);
// A card at rect inside parent; hidden until it has an app to show.
std::shared_ptr<promotion::NativeAdsHandler> nativeAdCard(platform::Scene& scene,
                                                          platform::GameObject* parent,
                                                          platform::ui::UiRectDef rect);
// The more-games button at rect inside parent, and its list on a canvas of its own.
std::shared_ptr<promotion::MoreAppsHandler> moreApps(platform::Scene& scene,
                                                     platform::GameObject* parent,
                                                     platform::ui::UiRectDef buttonRect);

}  // namespace game::layouts
