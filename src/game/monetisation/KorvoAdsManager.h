// The adapter of the mediation network: starts the mediation SDK, listens to
// all of its banner, interstitial and rewarded-video events (logging each),
// shows interstitials and rewarded videos for AdsLoader, and hands an
// interstitial request on to the video network when it has none ready. The
// rewarded request is the end of the rewarded chain.
//
// The SDK is the MediationAgent service. Its events are subscribed while the
// component is active and enabled (twenty subscriptions, one per event),
// removed while it is not; a copy that is about to destroy itself never
// subscribes. Without the agent or without AdIds at start the SDK is not
// started, with an error line, and every request passes on as if nothing were
// ready.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Instance.h"

#include <string_view>
#include <vector>

namespace platform::ads {
class MediationAgent;
struct MediationError;
struct MediationPlacement;
}  // namespace platform::ads

namespace game {

class KorvoAdsManager : public platform::Component {
public:
    static inline platform::Instance<KorvoAdsManager> instance;
    static constexpr std::string_view kNoVideoToast = "Sorry! No Video Available.";

    bool _isRewardedAvailable = false;
    bool _isBannerAvailable = false;

    void showInterstitialAd();
    void showRewardedVideoAd();
    void showBannerAd();
    void hideBannerAd();
    void destroyBannerAd();

    void onCreate() override;
    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void onApplicationPause(bool paused) override;

    // --- The SDK's callbacks.
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const platform::ads::MediationError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const platform::ads::MediationError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const platform::ads::MediationError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const platform::ads::MediationPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const platform::ads::MediationError& error);

private:
    platform::ads::MediationAgent* agent() const;

    bool started_ = false;
    std::vector<platform::Connection> subscriptions_;
};

}  // namespace game
