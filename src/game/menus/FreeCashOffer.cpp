/*
 * Runs an offer panel whose differences between screens lie in a FreeCashOfferDef: the offline
 * text, an optional flag and the order of closing and asking. open and close keep the panel and
 * the flag in step, and watch ends in close only when the network is reachable.
 */
#include "game/menus/FreeCashOffer.h"

#include "game/monetisation/AdsLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppServices.h"
#include "platform/ui/PunchScale.h"
#include "platform/ui/Toasts.h"

namespace game {

using namespace platform;

namespace {

// A missing AppServices counts as offline, so watch then shows the toast and requests nothing.
bool online(Engine& engine) {
    auto* app = engine.services().find<services::AppServices>();
    return app && app->reachability() != services::Reachability::NotReachable;
}

void toast(Engine& engine, std::string_view text) {
    if (auto* toasts = engine.services().find<ui::Toasts>())
        toasts->show(std::string(text));
    else
        log::warn("FreeCashOffer: no toasts to say \"{}\"", text);
}

void requestFreeCash() {
    if (!AdsLoader::instance.alive()) {
        log::error("FreeCashOffer: no AdsLoader registered; no video requested");
        return;
    }
    AdsLoader::instance->FreeCash();
}

}  // namespace

// The def keeps a pointer to the caller's flag, not a copy, so the flag must outlive the offer
// built from it.
FreeCashOfferDef FreeCashOffer::menuScreen(bool& isFreeCash) {
    return FreeCashOfferDef{.offlineToast = std::string(kMenuOfflineToast),
                            .isFreeCash = &isFreeCash};
}

FreeCashOfferDef FreeCashOffer::pauseMenu() {
    return FreeCashOfferDef{.offlineToast = std::string(kPauseOfflineToast),
                            .closeBeforeRequest = true};
}

FreeCashOffer::FreeCashOffer(FreeCashOfferDef def) : def_(std::move(def)) {
}

void FreeCashOffer::open() {
    // Without a panel the flag stays unset too, so the screen never believes an unseen offer is
    // open.
    if (!panel) {
        log::error("FreeCashOffer: no offer panel to open");
        return;
    }
    panel->setActive(true);
    if (def_.isFreeCash) *def_.isFreeCash = true;
    if (panel->childCount() > 0)
        ui::PunchScale::punch(panel->child(0),
                              ui::PunchDef{.amount = {1.5f, 1.5f, 0.0f}, .duration = 1.0f});
}

void FreeCashOffer::close() {
    if (panel) panel->setActive(false);
    if (def_.isFreeCash) *def_.isFreeCash = false;
}

void FreeCashOffer::watch(Engine& engine) {
    if (!online(engine)) {
        toast(engine, def_.offlineToast);
        return;
    }
    // The order matters to whatever FreeCash does at once: with closeBeforeRequest it runs with
    // the panel already hidden, otherwise with the panel still shown.
    if (def_.closeBeforeRequest) {
        close();
        requestFreeCash();
    } else {
        requestFreeCash();
        close();
    }
}

}  // namespace game
