// The display network's SDK: a start call, one shared rewarded-video object,
// and interstitial and banner objects created per ad unit. Each object carries
// its own event sources. Main thread only; events are emitted there too.
#pragma once

#include "platform/ads/AdPosition.h"
#include "platform/core/Signal.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

// What an ad is asked for with. The game asks with no targeting at all.
struct AdRequest {
    std::vector<std::string> keywords{};
    std::vector<std::string> testDevices{};
};

enum class AdSize { Banner, SmartBanner };

struct Reward {
    std::string type;
    double amount = 0.0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    // Releases the ad it holds (loaded or on screen); the object stays usable for
    // the next load, with its subscriptions.
    virtual void destroy() = 0;

    Signal<> loaded{"DisplayNetwork interstitial loaded"};
    Signal<std::string> failedToLoad{"DisplayNetwork interstitial failed to load"};
    Signal<> opening{"DisplayNetwork interstitial opening"};
    Signal<> closed{"DisplayNetwork interstitial closed"};
    Signal<> leftApplication{"DisplayNetwork interstitial leaving the application"};
};

class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void load(const AdRequest& request, std::string_view adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;

    Signal<> loaded{"DisplayNetwork rewarded loaded"};
    Signal<std::string> failedToLoad{"DisplayNetwork rewarded failed to load"};
    Signal<> opening{"DisplayNetwork rewarded opening"};
    Signal<> started{"DisplayNetwork rewarded started"};
    Signal<Reward> rewarded{"DisplayNetwork rewarded reward earned"};
    Signal<> closed{"DisplayNetwork rewarded closed"};
    Signal<> leftApplication{"DisplayNetwork rewarded leaving the application"};
};

// A banner is visible from creation once loaded, until hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(AdPosition position) = 0;

    Signal<> loaded{"DisplayNetwork banner loaded"};
    Signal<std::string> failedToLoad{"DisplayNetwork banner failed to load"};
    Signal<> opening{"DisplayNetwork banner opening"};
    Signal<> closed{"DisplayNetwork banner closed"};
    Signal<> leftApplication{"DisplayNetwork banner leaving the application"};
};

class DisplaySdk {
public:
    virtual ~DisplaySdk() = default;
    virtual void initialize(std::string_view appId) = 0;
    // The one rewarded-video object of the SDK; it lives as long as the SDK.
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(std::string_view adUnitId, AdSize size,
                                                     AdPosition position) = 0;
};

}  // namespace platform::ads
