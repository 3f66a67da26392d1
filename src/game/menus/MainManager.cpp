/*
 * Connects the menu's buttons to its panels and sends the back key to whichever panel is open. The
 * four is... flags, not the panels' visibility, are what backKey counts, so each open and close
 * operation must change flag and panel together. onCreate hands the offer its panel, onStart
 * settles the privacy notice and the starting balance, and onUpdate refreshes the coin texts
 * before it handles the back key.
 */
#include "game/menus/MainManager.h"

#include "game/menus/Screens.h"
#include "game/monetisation/AdsLoader.h"
#include "game/settings/GameSettingsManager.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/AppServices.h"
#include "platform/ui/PunchScale.h"

namespace game {

using namespace platform;

namespace {
constexpr std::string_view kWho = "MainManager";
}

MainManager::MainManager() {
    operation("OnPlay", [this] { OnPlay(); });
    operation("OnSetting", [this] { OnSetting(); });
    operation("OnSettingNo", [this] { OnSettingNo(); });
    operation("OnExit", [this] { OnExit(); });
    operation("OnExitYes", [this] { OnExitYes(); });
    operation("OnExitNo", [this] { OnExitNo(); });
    operation("OnPrivacyPolicy", [this] { OnPrivacyPolicy(); });
    operation("OnPrivacyPolicyAccept", [this] { OnPrivacyPolicyAccept(); });
    operation("OnMoreGame", [this] { OnMoreGame(); });
    operation("OnRateUS", [this] { OnRateUS(); });
    operation("OnFreeCashPanel", [this] { OnFreeCashPanel(); });
    operation("OnFreeCashBack", [this] { OnFreeCashBack(); });
    operation("OnWatchVideo", [this] { OnWatchVideo(); });
}

void MainManager::onCreate() {
    // The layout fills freeCashPanel after construction, so the offer can only take it now.
    offer_.panel = freeCashPanel;
}

void MainManager::onActivate() {
    screens::applyVolumesOnceSet(engine(), Sound.get(), Music.get());
}

void MainManager::onStart() {
    screens::placement(&AdsLoader::HideBanner, kWho);
    const bool accepted = prefs(engine()).getInt(keys::FirstTime, 0) == 1;
    // Acceptance is what ends this reset: once FirstTime is 1, earnings survive the next start.
    if (!accepted) prefs(engine()).setInt(keys::TotalEarning, kStartingCoins);
    if (privacyPolicyPanel) privacyPolicyPanel->setActive(!accepted);
    engine().setTimeScale(1.0f);
}

void MainManager::onUpdate() {
    // Read once per frame for both texts, so the menu and the settings panel show the same amount.
    const std::string coins = Coins::text(Coins::balance(prefs(engine()), kWho, coinsWarned_));
    if (totalCoin) totalCoin->setText(coins);
    if (settingCoin) settingCoin->setText(coins);
    if (input().backPressed()) backKey();
}

void MainManager::backKey() {
    for (const Object& overlay : overlays) {
        // activeInHierarchy also asks the parents: an overlay under a hidden parent is not on
        // screen and must not swallow the key.
        if (overlay && overlay->activeInHierarchy()) {
            overlay->setActive(false);
            return;
        }
    }
    // Each flag counts as 0 or 1. Settings and free cash both open give 2, and the key is ignored;
    // from the isExit branch on, exactly one flag is set.
    const int open = int{isExit} + int{isSetting} + int{isPrivacyPolicy} + int{isFreeCash};
    if (open == 0) {
        // Opened by the back key the dialog simply appears; OnExit pops it in.
        isExit = true;
        if (exitpanel) exitpanel->setActive(true);
    } else if (open > 1) {
        return;
    } else if (isExit) {
        OnExitNo();
    } else if (isSetting) {
        OnSettingNo();
        // The back key is the panel's cancel too: the volumes go back.
        if (GameSettingsManager::instance.alive()) GameSettingsManager::instance->CancelSettings();
    } else if (isPrivacyPolicy) {
        // Closing this way stores no acceptance, unlike OnPrivacyPolicyAccept, so a notice not yet
        // accepted returns at the next start.
        isPrivacyPolicy = false;
        if (privacyPolicyPanel) privacyPolicyPanel->setActive(false);
    } else {
        // Only isFreeCash is left here, because the sum was 1 and the other three flags were
        // tested.
        OnFreeCashBack();
    }
}

void MainManager::OnPlay() {
    screens::placement(&AdsLoader::MainMenu_Ads, kWho);
    screens::load(loading, scenes::CarSelection, kWho);
}

void MainManager::OnSetting() {
    prefs(engine()).setInt(keys::Sound, 1);
    isSetting = true;
    if (settingPanel) settingPanel->setActive(true);
}

void MainManager::OnSettingNo() {
    isSetting = false;
    if (settingPanel) settingPanel->setActive(false);
}

void MainManager::OnExit() {
    // The flag is set even without a panel, so the next back key goes to OnExitNo.
    isExit = true;
    if (!exitpanel) return;
    exitpanel->setActive(true);
    if (exitpanel->childCount() > 0)
        ui::PunchScale::punch(exitpanel->child(0),
                              ui::PunchDef{.amount = {1.5f, 1.5f, 0.0f}, .duration = 1.0f});
}

void MainManager::OnExitYes() {
    // Only asks the service to quit; the dialog and its flag stay as they are.
    if (auto* services = screens::app(engine(), kWho)) services->requestQuit();
}

void MainManager::OnExitNo() {
    isExit = false;
    if (exitpanel) exitpanel->setActive(false);
}

void MainManager::OnPrivacyPolicy() {
    isPrivacyPolicy = true;
    if (privacyPolicyPanel) privacyPolicyPanel->setActive(true);
}

void MainManager::OnPrivacyPolicyAccept() {
    // Harmless for the notice shown at start, which never set the flag; needed when
    // OnPrivacyPolicy opened it.
    isPrivacyPolicy = false;
    if (privacyPolicyPanel) privacyPolicyPanel->setActive(false);
    prefs(engine()).setInt(keys::FirstTime, 1);
}

void MainManager::OnMoreGame() {
    if (auto* services = screens::app(engine(), kWho))
        services->openAddress(services->addresses().developerPage);
}

void MainManager::OnRateUS() {
    if (auto* services = screens::app(engine(), kWho))
        services->openAddress(screens::rateAddress());
}

void MainManager::OnFreeCashPanel() {
    offer_.open();
}

void MainManager::OnFreeCashBack() {
    offer_.close();
}

void MainManager::OnWatchVideo() {
    offer_.watch(engine());
}

}  // namespace game
