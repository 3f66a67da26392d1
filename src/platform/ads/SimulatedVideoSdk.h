// The video network as simulated by SimulatedAds. Its start takes
// videoStartSeconds; then the zones "video" (skippable, the default zone) and
// "rewardedVideo" load by themselves, and again after each show. A shown ad
// reports Finished when it ran to the end before it was closed, Skipped when
// closed earlier, Failed when it could not be shown.
#pragma once

#include "platform/ads/AdSlot.h"
#include "platform/ads/VideoSdk.h"

#include <map>
#include <string>

namespace platform::ads {

class SimulatedAds;

class SimulatedVideoSdk : public VideoSdk {
public:
    static constexpr std::string_view kVideoZone = "video";
    static constexpr std::string_view kRewardedZone = "rewardedVideo";

    explicit SimulatedVideoSdk(SimulatedAds& hub);
    ~SimulatedVideoSdk() override;

    bool isSupported() override { return true; }
    bool isInitialized() override { return initialized_; }
    void initialize(std::string_view gameId, bool testMode) override;
    bool isReady(std::string_view zoneId) override;
    void show(std::string_view zoneId, ShowOptions options) override;

    void tick(double now);
    void fillChanged(bool fill);

private:
    AdSlot* zone(std::string_view zoneId);

    SimulatedAds& hub_;
    bool starting_ = false;
    bool initialized_ = false;
    double startedAt_ = 0.0;
    std::map<std::string, AdSlot, std::less<>> zones_;
};

}  // namespace platform::ads
