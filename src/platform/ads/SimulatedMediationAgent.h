// The mediation network as simulated by SimulatedAds. The interstitial loads
// on request; the rewarded video loads by itself once the agent is started
// with it among its ad units, and again after each show, reporting each change
// of availability. The banner loads on request and shows on displayBanner().
#pragma once

#include "platform/ads/AdSlot.h"
#include "platform/ads/BannerStrip.h"
#include "platform/ads/MediationAgent.h"

#include <memory>

namespace platform::ads {

class SimulatedAds;

class SimulatedMediationAgent : public MediationAgent {
public:
    explicit SimulatedMediationAgent(SimulatedAds& hub);
    ~SimulatedMediationAgent() override;

    void init(std::string_view appKey, std::span<const MediationAdUnit> adUnits) override;
    void loadBanner(MediationBannerSize size, MediationBannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;
    void destroyBanner() override;
    void loadInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;
    bool isRewardedVideoAvailable() override;
    void showRewardedVideo() override;
    void onApplicationPause(bool paused) override;

    void tick(double now);
    void fillChanged(bool fill);

private:
    void setAvailable(bool available);

    SimulatedAds& hub_;
    bool started_ = false;
    bool rewardedUnit_ = false;
    bool available_ = false;
    bool bannerWanted_ = false;  // shown once loaded
    AdSlot interstitial_;
    AdSlot rewarded_;
    AdSlot bannerSlot_;
    std::unique_ptr<BannerStrip> banner_;
};

}  // namespace platform::ads
