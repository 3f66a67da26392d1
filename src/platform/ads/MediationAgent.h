// The mediation network's SDK, reached as one agent object: start, banner,
// interstitial and rewarded video, the application's pause state, and one
// event source per callback. Main thread only; events are emitted there too.
#pragma once

#include "platform/core/Signal.h"

#include <span>
#include <string>
#include <string_view>

namespace platform::ads {

enum class MediationAdUnit { Interstitial, RewardedVideo, Banner };
enum class MediationBannerSize { Banner, Large, Rectangle, Smart };
enum class MediationBannerPosition { Top, Bottom };

// What a failed load or show reports.
struct MediationError {
    int code = 0;
    std::string description;
    // The SDK's own text of the error: "code: 509, description: No fill".
    std::string toString() const;
};

// The rewarded placement whose reward was earned.
struct MediationPlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
    // "placement name: X, reward name: Y, reward amount: 1".
    std::string toString() const;
};

class MediationAgent {
public:
    virtual ~MediationAgent() = default;

    virtual void init(std::string_view appKey, std::span<const MediationAdUnit> adUnits) = 0;
    virtual void loadBanner(MediationBannerSize size, MediationBannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedVideoAvailable() = 0;
    virtual void showRewardedVideo() = 0;
    // true when the application goes to the background.
    virtual void onApplicationPause(bool paused) = 0;

    // Banner.
    Signal<> bannerAdLoaded{"MediationNetwork BannerAdLoadedEvent"};
    Signal<MediationError> bannerAdLoadFailed{"MediationNetwork BannerAdLoadFailedEvent"};
    Signal<> bannerAdClicked{"MediationNetwork BannerAdClickedEvent"};
    Signal<> bannerAdScreenPresented{"MediationNetwork BannerAdScreenPresentedEvent"};
    Signal<> bannerAdScreenDismissed{"MediationNetwork BannerAdScreenDismissedEvent"};
    Signal<> bannerAdLeftApplication{"MediationNetwork BannerAdLeftApplicationEvent"};
    // Interstitial.
    Signal<> interstitialAdReady{"MediationNetwork InterstitialAdReadyEvent"};
    Signal<MediationError> interstitialAdLoadFailed{
        "MediationNetwork InterstitialAdLoadFailedEvent"};
    Signal<> interstitialAdShowSucceeded{"MediationNetwork InterstitialAdShowSucceededEvent"};
    Signal<MediationError> interstitialAdShowFailed{
        "MediationNetwork InterstitialAdShowFailedEvent"};
    Signal<> interstitialAdClicked{"MediationNetwork InterstitialAdClickedEvent"};
    Signal<> interstitialAdOpened{"MediationNetwork InterstitialAdOpenedEvent"};
    Signal<> interstitialAdClosed{"MediationNetwork InterstitialAdClosedEvent"};
    // Rewarded video.
    Signal<> rewardedVideoAdOpened{"MediationNetwork RewardedVideoAdOpenedEvent"};
    Signal<> rewardedVideoAdClosed{"MediationNetwork RewardedVideoAdClosedEvent"};
    Signal<bool> rewardedVideoAvailabilityChanged{
        "MediationNetwork RewardedVideoAvailabilityChangedEvent"};
    Signal<> rewardedVideoAdStarted{"MediationNetwork RewardedVideoAdStartedEvent"};
    Signal<> rewardedVideoAdEnded{"MediationNetwork RewardedVideoAdEndedEvent"};
    Signal<MediationPlacement> rewardedVideoAdRewarded{
        "MediationNetwork RewardedVideoAdRewardedEvent"};
    Signal<MediationError> rewardedVideoAdShowFailed{
        "MediationNetwork RewardedVideoAdShowFailedEvent"};
};

}  // namespace platform::ads
