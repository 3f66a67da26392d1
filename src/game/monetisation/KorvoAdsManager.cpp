/*
 * Runs the mediation network from the object's life-cycle hooks. onCreate settles which copy is
 * the instance, onActivate and onDeactivate connect and end the SDK's event handlers, and onStart
 * initializes the SDK and sets started_, which opens the request methods. The events feed back
 * into those requests: a loaded banner makes showBannerAd display it, a closed interstitial loads
 * the next, and a rewarded video leads to the grant. An interstitial that isn't ready passes on to
 * the video network, while a rewarded request ends here.
 */
#include "game/monetisation/KorvoAdsManager.h"

#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/ads/MediationAgent.h"
#include "platform/core/Engine.h"
#include "platform/core/FirstInstance.h"
#include "platform/core/Log.h"
#include "platform/ui/Toasts.h"

#include <array>

namespace game {

using namespace platform;
using ads::MediationError;
using ads::MediationPlacement;

ads::MediationAgent* KorvoAdsManager::agent() const {
    return engine().services().find<ads::MediationAgent>();
}

void KorvoAdsManager::onCreate() {
    // The claim is made at creation because onActivate and onStart both compare against instance.
    // The result can be ignored, as nothing follows here and those hooks make the test themselves.
    platform::keepFirstInstance(instance, this);
}

void KorvoAdsManager::onStart() {
    if (!instance.is(this)) return;
    auto* sdk = agent();
    // Both early returns leave started_ false. The request methods then act as if there were no
    // SDK: interstitials pass on to the video network and banner calls have no effect on screen.
    if (!sdk) {
        log::error("KorvoAdsManager: no MediationNetwork SDK; requests pass on");
        return;
    }
    if (!AdIds::_instance.alive()) {
        log::error("KorvoAdsManager: no AdIds registered; the MediationNetwork SDK is not started");
        return;
    }
    static constexpr std::array units{ads::MediationAdUnit::Interstitial,
                                      ads::MediationAdUnit::RewardedVideo};
    sdk->init(AdIds::_instance->MediationAppKey, units);
    // Set only after init, so no load, show or hide call from the request methods can reach the
    // SDK before it.
    started_ = true;
    // A banner and an interstitial are requested ahead of need. No such request is made for
    // rewarded videos; showRewardedVideoAd just asks whether one is available.
    sdk->loadBanner(ads::MediationBannerSize::Smart, ads::MediationBannerPosition::Bottom);
    sdk->loadInterstitial();
}

void KorvoAdsManager::onActivate() {
    // A copy that is about to destroy itself must not hear the SDK.
    if (!instance.is(this) || !subscriptions_.empty()) return;
    // From here on the list is known to be empty. A second set of connections would run every
    // handler twice and so grant each reward twice.
    auto* sdk = agent();
    if (!sdk) return;
    auto& s = subscriptions_;
    // The handlers hold a bare this pointer, so they must be disconnected before the object goes;
    // onDeactivate does that.
    s.push_back(sdk->bannerAdLoaded.connect([this] { BannerAdLoadedEvent(); }));
    s.push_back(sdk->bannerAdLoadFailed.connect(
        [this](const MediationError& e) { BannerAdLoadFailedEvent(e); }));
    s.push_back(sdk->bannerAdClicked.connect([this] { BannerAdClickedEvent(); }));
    s.push_back(sdk->bannerAdScreenPresented.connect([this] { BannerAdScreenPresentedEvent(); }));
    s.push_back(sdk->bannerAdScreenDismissed.connect([this] { BannerAdScreenDismissedEvent(); }));
    s.push_back(sdk->bannerAdLeftApplication.connect([this] { BannerAdLeftApplicationEvent(); }));
    s.push_back(sdk->interstitialAdReady.connect([this] { InterstitialAdReadyEvent(); }));
    s.push_back(sdk->interstitialAdLoadFailed.connect(
        [this](const MediationError& e) { InterstitialAdLoadFailedEvent(e); }));
    s.push_back(
        sdk->interstitialAdShowSucceeded.connect([this] { InterstitialAdShowSucceededEvent(); }));
    s.push_back(sdk->interstitialAdShowFailed.connect(
        [this](const MediationError& e) { InterstitialAdShowFailedEvent(e); }));
    s.push_back(sdk->interstitialAdClicked.connect([this] { InterstitialAdClickedEvent(); }));
    s.push_back(sdk->interstitialAdOpened.connect([this] { InterstitialAdOpenedEvent(); }));
    s.push_back(sdk->interstitialAdClosed.connect([this] { InterstitialAdClosedEvent(); }));
    s.push_back(sdk->rewardedVideoAdOpened.connect([this] { RewardedVideoAdOpenedEvent(); }));
    s.push_back(sdk->rewardedVideoAdClosed.connect([this] { RewardedVideoAdClosedEvent(); }));
    s.push_back(sdk->rewardedVideoAvailabilityChanged.connect(
        [this](const bool& available) { RewardedVideoAvailabilityChangedEvent(available); }));
    s.push_back(sdk->rewardedVideoAdStarted.connect([this] { RewardedVideoAdStartedEvent(); }));
    s.push_back(sdk->rewardedVideoAdEnded.connect([this] { RewardedVideoAdEndedEvent(); }));
    s.push_back(sdk->rewardedVideoAdRewarded.connect(
        [this](const MediationPlacement& p) { RewardedVideoAdRewardedEvent(p); }));
    s.push_back(sdk->rewardedVideoAdShowFailed.connect(
        [this](const MediationError& e) { RewardedVideoAdShowFailedEvent(e); }));
}

void KorvoAdsManager::onDeactivate() {
    // Each connection ends as it goes, in subscription order.
    for (auto& c : subscriptions_)
        c.disconnect();
    // The list must end up empty, or the test in onActivate would keep a reactivated object from
    // hearing the SDK again.
    subscriptions_.clear();
}

void KorvoAdsManager::onApplicationPause(bool paused) {
    // Pauses are forwarded without looking at started_, but only by the registered instance, so
    // that a second copy doesn't report the same pause again.
    if (auto* sdk = agent(); sdk && instance.is(this)) sdk->onApplicationPause(paused);
}

// --- Requests from AdsLoader.

void KorvoAdsManager::showInterstitialAd() {
    // An SDK that was found but never initialized is treated like a missing one.
    auto* sdk = started_ ? agent() : nullptr;
    if (sdk && sdk->isInterstitialReady()) {
        // No new load is requested on this path, because InterstitialAdClosedEvent asks for the
        // next ad once this one is closed.
        sdk->showInterstitial();
        return;
    }
    // The load is for a later call. The current request goes to the video network at once, and it
    // does so even when there is no SDK.
    if (sdk) sdk->loadInterstitial();
    AdsLoader::registered().ShowVideoInterstitial();
}

void KorvoAdsManager::showRewardedVideoAd() {
    auto* sdk = started_ ? agent() : nullptr;
    if (sdk && sdk->isRewardedVideoAvailable()) {
        sdk->showRewardedVideo();
        return;
    }
    log::info("KorvoAdsManager --> showRewardedVideoAdTavimo() no rewarded available");
    // The player is told only when the stored text is exactly "Yes"; with any other value, or none
    // stored, the request ends with the log line. Without a toast service the message goes to the
    // log instead.
    if (prefs(engine()).getText(keys::IsFreeCash, "") == "Yes") {
        if (auto* toasts = engine().services().find<ui::Toasts>())
            toasts->show(std::string(kNoVideoToast));
        else
            log::warn("KorvoAdsManager: no toasts to say \"{}\"", kNoVideoToast);
    }
}

void KorvoAdsManager::showBannerAd() {
    auto* sdk = started_ ? agent() : nullptr;
    if (!sdk) return;
    // BannerAdLoadedEvent sets this flag and destroyBannerAd clears it, so a call after a destroy
    // loads a new banner and doesn't try to display the one that is gone.
    if (_isBannerAvailable)
        sdk->displayBanner();
    else
        sdk->loadBanner(ads::MediationBannerSize::Smart, ads::MediationBannerPosition::Bottom);
}

void KorvoAdsManager::hideBannerAd() {
    // The availability flag stays set, so a later showBannerAd can display the same banner without
    // a new load.
    if (auto* sdk = started_ ? agent() : nullptr) sdk->hideBanner();
}

void KorvoAdsManager::destroyBannerAd() {
    if (auto* sdk = started_ ? agent() : nullptr) sdk->destroyBanner();
    // Cleared even when no SDK was reached, so the flag never claims a banner after this call.
    _isBannerAvailable = false;
}

// --- SDK callbacks.

void KorvoAdsManager::BannerAdLoadedEvent() {
    _isBannerAvailable = true;
    log::info("KorvoAdsManager --> Callback: BannerAdLoadedEvent()");
}
void KorvoAdsManager::BannerAdLoadFailedEvent(const MediationError& error) {
    // The flag is left alone, so a failed load doesn't make a banner loaded earlier count as gone.
    log::warn("TavimoAdsManager --> Callback: BannerAdLoadFailedEvent() error: {}",
              error.toString());
}
void KorvoAdsManager::BannerAdClickedEvent() {
    log::info("TavimoAdsManager --> Callback: BannerAdClickedEvent()");
}
void KorvoAdsManager::BannerAdScreenPresentedEvent() {
    log::info("TavimoAdsManager --> Callback: BannerAdScreenPresentedEvent()");
}
void KorvoAdsManager::BannerAdScreenDismissedEvent() {
    log::info("TavimoAdsManager --> Callback: BannerAdScreenDismissedEvent()");
}
void KorvoAdsManager::BannerAdLeftApplicationEvent() {
    log::info("TavimoAdsManager --> Callback: BannerAdLeftApplicationEvent()");
}
void KorvoAdsManager::InterstitialAdReadyEvent() {
    log::info("KorvoAdsManager --> Callback: InterstitialAdReadyEvent()");
}
void KorvoAdsManager::InterstitialAdLoadFailedEvent(const MediationError&) {
    // There is no retry here, since one that fails at once, as when offline, could repeat without
    // end. The next showInterstitialAd that finds nothing ready loads again.
    log::warn("KorvoAdsManager --> Callback: InterstitialAdLoadFailedEvent()");
}
void KorvoAdsManager::InterstitialAdShowSucceededEvent() {
    log::info("KorvoAdsManager --> Callback: InterstitialAdShowSucceededEvent()");
}
void KorvoAdsManager::InterstitialAdShowFailedEvent(const MediationError& error) {
    log::warn("KorvoAdsManager --> Callback: InterstitialAdShowFailedEvent() error: {}",
              error.toString());
}
void KorvoAdsManager::InterstitialAdClickedEvent() {
    log::info("KorvoAdsManager --> Callback: InterstitialAdClickedEvent()");
}
void KorvoAdsManager::InterstitialAdOpenedEvent() {
    log::info("KorvoAdsManager --> Callback: InterstitialAdOpenedEvent()");
}
void KorvoAdsManager::InterstitialAdClosedEvent() {
    log::info("KorvoAdsManager --> Callback: InterstitialAdClosedEvent()");
    // Loading at the close gives the next ad the whole time until the next request to arrive.
    if (auto* sdk = started_ ? agent() : nullptr) sdk->loadInterstitial();
}
void KorvoAdsManager::RewardedVideoAdOpenedEvent() {
    log::info("KorvoAdsManager --> Callback: RewardedVideoAdOpenedEvent()");
}
void KorvoAdsManager::RewardedVideoAdClosedEvent() {
    log::info("KorvoAdsManager --> Callback: RewardedVideoAdClosedEvent()");
}
void KorvoAdsManager::RewardedVideoAvailabilityChangedEvent(bool available) {
    _isRewardedAvailable = available;
    log::info("KorvoAdsManager --> Callback: RewardedVideoAvailabilityChangedEvent() available:{}",
              available ? "True" : "False");
}
void KorvoAdsManager::RewardedVideoAdStartedEvent() {
    log::info("KorvoAdsManager --> Callback: RewardedVideoAdStartedEvent()");
}
void KorvoAdsManager::RewardedVideoAdEndedEvent() {
    log::info("KorvoAdsManager --> Callback: RewardedVideoAdEndedEvent()");
}
void KorvoAdsManager::RewardedVideoAdRewardedEvent(const MediationPlacement& placement) {
    log::info("KorvoAdsManager --> Callback: RewardedVideoAdRewardedEvent() placement: {}",
              placement.toString());
    // Only this event grants; the ended and closed events just log. The placement is logged but
    // not passed on, so the grant doesn't depend on it.
    OnRewardedComplete::GrantOnInstance("KorvoAdsManager");
}
void KorvoAdsManager::RewardedVideoAdShowFailedEvent(const MediationError& error) {
    // A failed show grants nothing and is not handed to another network.
    log::warn("KorvoAdsManager --> Callback: RewardedVideoAdShowFailedEvent() error: {}",
              error.toString());
}

}  // namespace game
