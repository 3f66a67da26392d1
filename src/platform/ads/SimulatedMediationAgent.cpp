/*
 * Runs the interstitial, the rewarded video and the banner through one slot each and reports by
 * signals. Requests get a due time from the hub, and tick() settles them and emits the load
 * results directly; the other signals are posted to the hub's queue. The rewarded video keeps
 * itself going: init() makes the first request and closing a shown video makes the next, with
 * setAvailable() reporting the changes between. The banner becomes visible only when it is both
 * loaded and wanted, in whichever order that comes about.
 */
#include "platform/ads/SimulatedMediationAgent.h"

#include "platform/ads/SimulatedAds.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::ads {

namespace {
const MediationError kNoFill{509, "No fill"};
const MediationError kNotStarted{510, "The SDK was not started"};
// Has the same code, 509, as kNoFill, so only the text tells a show without an ad from a failed
// load.
const MediationError kNothingToShow{509, "No ads to show"};
const MediationError kBusy{520, "Another ad is on screen"};
}  // namespace

SimulatedMediationAgent::SimulatedMediationAgent(SimulatedAds& hub) : hub_(hub) {
}

SimulatedMediationAgent::~SimulatedMediationAgent() = default;

void SimulatedMediationAgent::init(std::string_view appKey,
                                   std::span<const MediationAdUnit> adUnits) {
    if (appKey.empty())
        log::warn("MediationNetwork (simulated): started without an application key");
    started_ = true;
    rewardedUnit_ =
        std::find(adUnits.begin(), adUnits.end(), MediationAdUnit::RewardedVideo) != adUnits.end();
    if (rewardedUnit_) rewarded_.request(hub_.loadDue());
}

void SimulatedMediationAgent::loadBanner(MediationBannerSize, MediationBannerPosition position) {
    if (!banner_) banner_ = std::make_unique<BannerStrip>(hub_.engine(), Network::Mediation);
    // The size is not used, and each position other than Top puts the strip at the bottom.
    banner_->setPosition(position == MediationBannerPosition::Top ? AdPosition::Top
                                                                  : AdPosition::Bottom);
    bannerSlot_.request(hub_.loadDue());
}

void SimulatedMediationAgent::displayBanner() {
    // Remembered even when nothing is loaded yet: tick() reads it when the load succeeds and shows
    // the strip then.
    bannerWanted_ = true;
    if (banner_ && bannerSlot_.ready()) banner_->setVisible(true);
}

// The slot keeps its ad, so a later displayBanner() can show the strip again without a new load.
void SimulatedMediationAgent::hideBanner() {
    bannerWanted_ = false;
    if (banner_) banner_->setVisible(false);
}

void SimulatedMediationAgent::destroyBanner() {
    bannerWanted_ = false;
    bannerSlot_.clear();
    // A loss of fill also uses clear(), and fillChanged() may request such a slot again through
    // wanted(). Replacing the slot as well forgets the old request, so a destroyed banner starts
    // over with loadBanner().
    bannerSlot_ = AdSlot{};
    banner_.reset();
}

void SimulatedMediationAgent::loadInterstitial() {
    if (!started_) {
        hub_.post([this] { interstitialAdLoadFailed.emit(kNotStarted); });
        return;
    }
    interstitial_.request(hub_.loadDue());
}

bool SimulatedMediationAgent::isInterstitialReady() {
    return interstitial_.ready();
}

void SimulatedMediationAgent::showInterstitial() {
    if (!interstitial_.ready()) {
        hub_.post([this] { interstitialAdShowFailed.emit(kNothingToShow); });
        return;
    }
    const bool shown = hub_.present(AdCardDef{.network = Network::Mediation,
                                              .format = "Interstitial",
                                              .seconds = hub_.def().interstitialSeconds},
                                    AdCardEvents{.closed = [this](bool) {
                                        hub_.post([this] { interstitialAdClosed.emit(); });
                                    }});
    if (!shown) {
        hub_.post([this] { interstitialAdShowFailed.emit(kBusy); });
        return;
    }
    interstitial_.take();
    hub_.post([this] {
        interstitialAdOpened.emit();
        interstitialAdShowSucceeded.emit();
    });
}

bool SimulatedMediationAgent::isRewardedVideoAvailable() {
    return rewarded_.ready();
}

void SimulatedMediationAgent::showRewardedVideo() {
    if (!rewarded_.ready()) {
        hub_.post([this] { rewardedVideoAdShowFailed.emit(kNothingToShow); });
        return;
    }
    // A video closed early gives Closed without Ended and Rewarded, which hang on the watched
    // callback alone.
    const bool shown =
        hub_.present(AdCardDef{.network = Network::Mediation,
                               .format = "Rewarded video",
                               .seconds = hub_.def().rewardedSeconds,
                               .rewarded = true,
                               .skippable = true},
                     AdCardEvents{.watched =
                                      [this] {
                                          hub_.post([this] {
                                              rewardedVideoAdEnded.emit();
                                              rewardedVideoAdRewarded.emit(MediationPlacement{
                                                  "DefaultRewardedVideo", "Virtual Item", 1});
                                          });
                                      },
                                  .closed =
                                      [this](bool) {
                                          hub_.post([this] { rewardedVideoAdClosed.emit(); });
                                          // The next video is requested on closing, not on
                                          // opening, so its loading time counts from here.
                                          rewarded_.request(hub_.loadDue());
                                      }});
    if (!shown) {
        hub_.post([this] { rewardedVideoAdShowFailed.emit(kBusy); });
        return;
    }
    rewarded_.take();
    // Posted ahead of the opened and started signals. A refused show returns before this point, so
    // its video stays loaded and available.
    setAvailable(false);
    hub_.post([this] {
        rewardedVideoAdOpened.emit();
        rewardedVideoAdStarted.emit();
    });
}

// A card on screen keeps counting: it runs on real time, as the engine does.
void SimulatedMediationAgent::onApplicationPause(bool) {
}

// Posts a signal only on a real change: two losses of fill in a row report false once. The value
// is copied into the posted call, so each signal carries the state it was raised for, even if that
// has changed again by then.
void SimulatedMediationAgent::setAvailable(bool available) {
    if (available == available_) return;
    available_ = available;
    hub_.post([this, available] { rewardedVideoAvailabilityChanged.emit(available); });
}

void SimulatedMediationAgent::tick(double now) {
    const bool fill = hub_.fill(Network::Mediation);
    if (auto loaded = interstitial_.settle(now, fill)) {
        if (*loaded)
            interstitialAdReady.emit();
        else
            interstitialAdLoadFailed.emit(kNoFill);
    }
    // A rewarded load that fails raises no signal; availability simply stays as it was.
    if (auto loaded = rewarded_.settle(now, fill); loaded && *loaded) setAvailable(true);
    if (auto loaded = bannerSlot_.settle(now, fill)) {
        if (*loaded) {
            bannerAdLoaded.emit();
            if (banner_ && bannerWanted_) banner_->setVisible(true);
        } else {
            bannerAdLoadFailed.emit(kNoFill);
        }
    }
}

void SimulatedMediationAgent::fillChanged(bool fill) {
    const double now = hub_.now();
    // The banner slot is not cleared here, so a banner already on screen stays. When fill returns,
    // requests are due now instead of after the hub's usual delay.
    if (!fill) {
        interstitial_.clear();
        rewarded_.clear();
        setAvailable(false);
        return;
    }
    if (interstitial_.wanted()) interstitial_.request(now);
    if (rewarded_.wanted()) rewarded_.request(now);
    if (bannerSlot_.wanted()) bannerSlot_.request(now);
}

}  // namespace platform::ads
