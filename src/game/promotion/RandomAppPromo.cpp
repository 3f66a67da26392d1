/*
 * Picks one app of the list at each fill and readies its icon and store action together.
 */
#include "game/promotion/RandomAppPromo.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AppServices.h"

namespace game::promotion {

using namespace platform;

RandomAppPromo::RandomAppPromo(const PromoFeed& feed) : CrossPromoHandler(feed) {
    operation("OpenPromotedApp", [this] { OpenPromotedApp(); });
}

void RandomAppPromo::OpenPromotedApp() {
    if (playAction_) playAction_();
}

bool RandomAppPromo::fill() {
    const auto& items = _currentDesc->Items;
    if (items.empty()) {
        error("the descriptor lists no apps; there is nothing to show");
        return false;
    }
    auto& app = engine().services().get<services::AppServices>();
    // The result indexes items directly, so the upper bound has to be exclusive: 3 apps give 0 to
    // 2.
    randomNumberofApps = app.randomRange(0, static_cast<int>(items.size()));
    // Set before the icon is loaded, so after a failed fill these two name the new choice while
    // the button still opens the earlier app.
    id = items[static_cast<std::size_t>(randomNumberofApps)].Id;

    if (id == services::AppServices::packageId()) {
        if (PromoImage) PromoImage->gameObject().setActive(false);
    } else {
        std::string why;
        auto sprite = utils().GetSprite(randomNumberofApps, why);
        if (!sprite) {
            error("icon {} cannot be shown: {}", randomNumberofApps, why);
            return false;
        }
        if (PromoImage) {
            PromoImage->setSprite(std::move(sprite));
            PromoImage->gameObject().setActive(true);
        }
    }
    // Bound last, after every early return, so the button changes only when the fill succeeds.
    playAction_ = getBtnAction(id);
    return true;
}

}  // namespace game::promotion
