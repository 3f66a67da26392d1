// The cross-promotion pop-up of the main menu: one of the publisher's other apps, its
// icon and a play button to its store page (see CrossPromoHandler, RandomAppPromo).
// When the window opens is the layout's business (PromoPopup); the code neither opens
// nor closes it.
#pragma once

#include "game/promotion/RandomAppPromo.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

#include <memory>

namespace game::promotion {

class SelfCrossPromotionHandler : public RandomAppPromo {
public:
    std::shared_ptr<platform::ui::Button> OkBtn;        // part of the layout only
    std::shared_ptr<platform::GameObject> PromoWindow;  // part of the layout only

    SelfCrossPromotionHandler() : RandomAppPromo(selfCrossPromoFeed) {}

    static inline RunFlag _updatesChecked;

protected:
    RunFlag& updatesChecked() override { return _updatesChecked; }
};

}  // namespace game::promotion
