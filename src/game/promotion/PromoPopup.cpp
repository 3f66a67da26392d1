/*
 * Counts menu visits to decide when the pop-up window opens, and reads the handler's fill count
 * every frame, because a fill can come long after the start.
 */
#include "game/promotion/PromoPopup.h"

#include "platform/core/Log.h"

namespace game::promotion {

PromoPopup::PromoPopup() {
    operation("ClosePromoPopup", [this] { ClosePromoPopup(); });
}

void PromoPopup::onStart() {
    // Each start of this component is one visit, and the instance keeps its own number. Visit 2
    // never opens the window, however long it lasts.
    visit_ = menuVisits.increment();
    if (PromoWindow) PromoWindow->setActive(false);
}

void PromoPopup::onUpdate() {
    if (shownThisRun || visit_ < kOpensOnVisit || !handler || handler->fills() == 0) return;
    shownThisRun.set();
    if (PromoWindow) PromoWindow->setActive(true);
    platform::log::info("SelfCrossPromo: the pop-up opens on menu visit {}", visit_);
}

void PromoPopup::ClosePromoPopup() {
    if (PromoWindow) PromoWindow->setActive(false);
}

void RevealWhenFilled::onStart() {
    if (target) target->setActive(false);
}

void RevealWhenFilled::onUpdate() {
    const bool filled = handler && handler->fills() > 0;
    if (target && target->activeSelf() != filled) target->setActive(filled);
}

}  // namespace game::promotion
