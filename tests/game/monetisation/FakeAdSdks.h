// Test doubles of the four ad SDKs. They answer readiness from flags the test
// sets, write every call into one shared journal ("Display.showInterstitial",
// "Video.show rewardedVideo", …) and raise std::runtime_error from the call
// named in throwOn. Events are emitted by the test through the signals.
#pragma once

#include "platform/ads/DisplaySdk.h"
#include "platform/ads/ExchangeSdk.h"
#include "platform/ads/MediationAgent.h"
#include "platform/ads/VideoSdk.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test {

// Entries of all networks lie in one list, so their order shows how a request passed from one
// network to the next. The fakes hold it by reference, so it has to outlive them.
struct AdJournal {
    std::vector<std::string> calls;
    // Full text of the entry that shall raise, including the zone for video calls. Empty means
    // that no call raises.
    std::string throwOn;

    void add(std::string call);
    // Only the calls that put an ad on screen, in order.
    std::vector<std::string> shows() const;
    bool has(std::string_view call) const;
    // Leaves throwOn as it is, so a test that wants calls to succeed again has to empty that
    // separately.
    void clear() { calls.clear(); }
};

// The event signals come from the base class. The fake never emits them itself: the test does, and
// subscriberCounts() tells how many listeners each one has.
class FakeMediationAgent : public platform::ads::MediationAgent {
public:
    explicit FakeMediationAgent(AdJournal& journal) : journal_(journal) {}

    bool interstitialReady = false;
    bool rewardedAvailable = false;
    std::string appKey;
    std::vector<platform::ads::MediationAdUnit> units;
    // Empty until onApplicationPause() is called, which tells "never told" from "told false".
    std::optional<bool> paused;

    void init(std::string_view key,
              std::span<const platform::ads::MediationAdUnit> adUnits) override;
    void loadBanner(platform::ads::MediationBannerSize,
                    platform::ads::MediationBannerPosition) override;
    void displayBanner() override;
    void hideBanner() override;
    void destroyBanner() override;
    void loadInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;
    bool isRewardedVideoAvailable() override;
    void showRewardedVideo() override;
    void onApplicationPause(bool p) override;

    // Subscribers of every one of the twenty events.
    std::vector<std::size_t> subscriberCounts() const;

private:
    AdJournal& journal_;
};

// The ads below refer to the SDK, while the SDK holds the rewarded ad by value and needs its full
// type. This declaration breaks the circle, and it is why the ads' methods that use sdk_ are
// defined in the .cpp file.
class FakeDisplaySdk;

// Holds no readiness of its own. isLoaded() reads interstitialLoaded from the SDK, so the test can
// set that before or after the ad is created, and a replaced ad answers the same.
class FakeInterstitial : public platform::ads::InterstitialAd {
public:
    explicit FakeInterstitial(FakeDisplaySdk& sdk) : sdk_(sdk) {}
    void load(const platform::ads::AdRequest&) override;
    bool isLoaded() const override;
    void show() override;
    void destroy() override;

private:
    FakeDisplaySdk& sdk_;
};

// There is one such ad per SDK, held by value in FakeDisplaySdk. Tests emit its reward event
// directly, without a show() first.
class FakeRewardBasedVideo : public platform::ads::RewardBasedVideoAd {
public:
    explicit FakeRewardBasedVideo(FakeDisplaySdk& sdk) : sdk_(sdk) {}
    void load(const platform::ads::AdRequest&, std::string_view adUnitId) override;
    bool isLoaded() const override;
    void show() override;
    std::string adUnitId;

private:
    FakeDisplaySdk& sdk_;
};

class FakeBannerView : public platform::ads::BannerView {
public:
    FakeBannerView(FakeDisplaySdk& sdk, platform::ads::AdPosition at) : position(at), sdk_(sdk) {}
    void load(const platform::ads::AdRequest&) override;
    void show() override;
    void hide() override;
    void setPosition(platform::ads::AdPosition at) override;

    platform::ads::AdPosition position;
    // A banner starts out visible, so whoever creates one and does not want it on screen has to
    // call hide().
    bool visible = true;

private:
    FakeDisplaySdk& sdk_;
};

// Journal and flags are public because the three ad classes above work on them.
class FakeDisplaySdk : public platform::ads::DisplaySdk {
public:
    // The rewarded ad only stores the reference it is given, so it may be handed an SDK still
    // under construction. Inside the initialisers, journal means the parameter.
    explicit FakeDisplaySdk(AdJournal& journal) : journal(journal), rewarded(*this) {}

    void initialize(std::string_view id) override;
    // Hands out the same object each time and writes no journal entry.
    platform::ads::RewardBasedVideoAd& rewardBasedVideo() override { return rewarded; }
    std::shared_ptr<platform::ads::InterstitialAd> createInterstitial(
        std::string_view unit) override;
    std::shared_ptr<platform::ads::BannerView> createBanner(std::string_view unit,
                                                            platform::ads::AdSize,
                                                            platform::ads::AdPosition) override;

    AdJournal& journal;
    bool interstitialLoaded = false;
    bool rewardedLoaded = false;
    std::string appId;
    std::string interstitialUnit;
    std::string bannerUnit;
    FakeRewardBasedVideo rewarded;
    // Null until createInterstitial() has run, like banner until createBanner(). They are kept
    // under their concrete types so that a test can read fields such as banner->visible, and they
    // share ownership with the caller.
    std::shared_ptr<FakeInterstitial> interstitial;
    std::shared_ptr<FakeBannerView> banner;
};

class FakeExchangeSdk : public platform::ads::ExchangeSdk {
public:
    explicit FakeExchangeSdk(AdJournal& journal) : journal_(journal) {}

    // The two flags are independent of the preload and load calls: asking for an ad does not make
    // it ready, so a test sets them itself.
    bool interstitialReady = false;
    bool rewardedReady = false;
    std::string key;
    std::string receiver;
    std::string userName;
    // Empty until showBanner() is called, so it tells whether a banner was shown as well as where.
    std::optional<platform::ads::AdPosition> bannerShownAt;

    void setSdkKey(std::string_view k) override;
    void start() override;
    void setEventReceiver(std::string_view objectName) override;
    void setRewardedVideoUserName(std::string_view name) override;
    void preloadInterstitial() override;
    bool hasPreloadedInterstitial() override;
    void showInterstitial() override;
    void loadRewardedVideo() override;
    bool isRewardedVideoReady() override;
    void showRewardedVideo() override;
    void showBanner(platform::ads::AdPosition position) override;

private:
    AdJournal& journal_;
};

class FakeVideoSdk : public platform::ads::VideoSdk {
public:
    explicit FakeVideoSdk(AdJournal& journal) : journal_(journal) {}

    bool supported = true;
    // initialize() does not change this. A test that needs an initialized SDK sets it.
    bool initialized = false;
    // The transparent comparator lets isReady() look up a string_view without building a
    // std::string.
    std::set<std::string, std::less<>> readyZones;
    std::string gameId;
    // Empty until initialize() is called, then the mode it was given.
    std::optional<bool> testMode;

    // Unlike the readiness checks, this and isInitialized() write no entry, so they never show up
    // in the journal and cannot be made to raise through throwOn.
    bool isSupported() override { return supported; }
    bool isInitialized() override { return initialized; }
    void initialize(std::string_view id, bool test) override;
    bool isReady(std::string_view zone) override;
    void show(std::string_view zone, platform::ads::ShowOptions options) override;

    // Ends the ad shown last with this result (as the SDK would when it closes).
    void finish(platform::ads::ShowResult result);
    // True from a show() that brought a callback until finish() takes it.
    bool pending() const { return static_cast<bool>(pending_); }

private:
    AdJournal& journal_;
    std::function<void(platform::ads::ShowResult)> pending_;
};

}  // namespace test
