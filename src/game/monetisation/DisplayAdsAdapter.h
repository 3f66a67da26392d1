// The adapter of the display network: starts its SDK, keeps one interstitial,
// the SDK's shared rewarded video and a banner (created hidden at the bottom),
// shows them for AdsLoader, and when nothing is loaded requests a new ad and
// hands the request on: interstitials to the exchange network, rewarded videos
// to the video network. After every show, and after every failed readiness
// test, the next ad of that kind is requested at once.
//
// Single instance: at start the first one becomes `instance`; a later one
// destroys its object. Without the DisplaySdk service or without AdIds the
// start stops with an error line; its readiness tests then answer no.
#pragma once

#include "platform/ads/DisplaySdk.h"
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Instance.h"

#include <memory>
#include <vector>

namespace game {

class DisplayAdsAdapter : public platform::Component {
public:
    static inline platform::Instance<DisplayAdsAdapter> instance;

    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::InterstitialAd> interstitial;
    platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    platform::ads::AdRequest request_reward;
    platform::ads::AdRequest request_Inter;
    platform::ads::AdRequest request_Banner;

    void ShowInterstitial();
    void ShowRewardBasedVideo();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    void ShowBanner();
    void HideBanner();
    // Moves the banner there, then shows it (AdsLoader's ShowBanner_Top and its kin).
    void ShowBannerAt(platform::ads::AdPosition position);

    void onStart() override;

private:
    std::vector<platform::Connection> subscriptions_;
};

}  // namespace game
