// The display network as simulated by SimulatedAds: interstitials, the shared
// rewarded video and banners, each loading on request. The rewarded video
// reports its reward (10 "coins") when it has run to the end; closing it
// earlier earns nothing. A banner shows once loaded unless hidden.
#pragma once

#include "platform/ads/DisplaySdk.h"

#include <memory>
#include <vector>

namespace platform::ads {

class SimulatedAds;
class SimulatedRewardBasedVideo;
class SimulatedInterstitial;
class SimulatedBannerView;

class SimulatedDisplaySdk : public DisplaySdk {
public:
    explicit SimulatedDisplaySdk(SimulatedAds& hub);
    ~SimulatedDisplaySdk() override;

    void initialize(std::string_view appId) override;
    RewardBasedVideoAd& rewardBasedVideo() override;
    std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) override;
    std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                             AdPosition position) override;

    void tick(double now);
    void fillChanged(bool fill);

private:
    SimulatedAds& hub_;
    std::unique_ptr<SimulatedRewardBasedVideo> rewarded_;
    std::vector<std::weak_ptr<SimulatedInterstitial>> interstitials_;
    std::vector<std::weak_ptr<SimulatedBannerView>> banners_;
};

}  // namespace platform::ads
