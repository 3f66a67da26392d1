// The exchange network as simulated by SimulatedAds. Everything it has to say
// goes out as an event text to the receiver object: "INTERSTITIALLOADED",
// "REWARDEDVIDEOLOADED", "…LOADFAILED|No fill", "INTERSTITIALSHOWN",
// "INTERSTITIALCLOSED", "REWARDEDVIDEOSTARTED", "REWARDEDVIDEOCLOSED" and, for
// a rewarded video run to the end, "REWARDAPPROVEDINFO|10|coins".
#pragma once

#include "platform/ads/AdSlot.h"
#include "platform/ads/BannerStrip.h"
#include "platform/ads/ExchangeSdk.h"

#include <memory>
#include <string>

namespace platform::ads {

class SimulatedAds;

class SimulatedExchangeSdk : public ExchangeSdk {
public:
    explicit SimulatedExchangeSdk(SimulatedAds& hub);
    ~SimulatedExchangeSdk() override;

    void setSdkKey(std::string_view key) override;
    void start() override;
    void setEventReceiver(std::string_view objectName) override;
    void setRewardedVideoUserName(std::string_view userName) override;
    void preloadInterstitial() override;
    bool hasPreloadedInterstitial() override;
    void showInterstitial() override;
    void loadRewardedVideo() override;
    bool isRewardedVideoReady() override;
    void showRewardedVideo() override;
    void showBanner(AdPosition position) override;

    void tick(double now);
    void fillChanged(bool fill);

private:
    // Queues the text for the receiver object of the current scene.
    void send(std::string text);
    void deliver(const std::string& text);

    SimulatedAds& hub_;
    bool keySet_ = false;
    bool started_ = false;
    std::string receiver_;
    AdSlot interstitial_;
    AdSlot rewarded_;
    AdSlot bannerSlot_;
    std::unique_ptr<BannerStrip> banner_;
};

}  // namespace platform::ads
