/*
 * Drives the display network through three long-lived ad objects that onStart sets up once: a
 * rewarded video shared with the SDK, an interstitial and a banner. Their events are mostly just
 * logged, but the rewarded event also leads to OnRewardedComplete. The show methods test readiness
 * first, and a request that can't be met goes on through AdsLoader to another network. If the
 * start stops early the ad pointers stay null, and every method tests for that, so calls remain
 * valid before or without a start.
 */
#include "game/monetisation/DisplayAdsAdapter.h"

#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "platform/core/Engine.h"
#include "platform/core/FirstInstance.h"
#include "platform/core/Log.h"

namespace game {

using namespace platform;
using ads::AdPosition;

namespace {
void logLine(const char* text) {
    log::info("{}", text);
}
}  // namespace

void DisplayAdsAdapter::onStart() {
    // A later copy leaves here, before it can initialize the SDK again or add a second set of
    // handlers.
    if (!platform::keepFirstInstance(instance, this)) return;

    auto* sdk = engine().services().find<ads::DisplaySdk>();
    if (!sdk) {
        log::error("DisplayAdsAdapter: no DisplayNetwork SDK; the network stays off");
        return;
    }
    if (!AdIds::_instance.alive()) {
        log::error("DisplayAdsAdapter: no AdIds registered; the DisplayNetwork SDK is not started");
        return;
    }
    const AdIds& ids = *AdIds::_instance;
    sdk->initialize(ids.DisplayAppId);

    request_reward = ads::AdRequest{};
    request_Inter = ads::AdRequest{};
    request_Banner = ads::AdRequest{};

    auto& s = subscriptions_;
    // This is a plain pointer to an object the SDK holds, so the adapter must not delete it. The
    // interstitial and the banner are held by shared pointers instead.
    rewardBasedVideo = &sdk->rewardBasedVideo();
    auto& rv = *rewardBasedVideo;
    s.push_back(rv.loaded.connect([] { logLine("HandleRewardBasedVideoLoaded event received"); }));
    s.push_back(rv.failedToLoad.connect([](const std::string& message) {
        log::warn("HandleRewardBasedVideoFailedToLoad event received with message: {}", message);
    }));
    s.push_back(rv.opening.connect([] { logLine("HandleRewardBasedVideoOpened event received"); }));
    s.push_back(
        rv.started.connect([] { logLine("HandleRewardBasedVideoStarted event received"); }));
    // The grant hangs on this event alone; opening, starting or closing a video gives nothing but
    // a log line. Amount and type are logged and not passed on.
    s.push_back(rv.rewarded.connect([](const ads::Reward& reward) {
        log::info("HandleRewardBasedVideoRewarded event received for {} {}", reward.amount,
                  reward.type);
        OnRewardedComplete::GrantOnInstance("DisplayAdsAdapter");
    }));
    s.push_back(rv.closed.connect([] { logLine("HandleRewardBasedVideoClosed event received"); }));
    s.push_back(rv.leftApplication.connect(
        [] { logLine("HandleRewardBasedVideoLeftApplication event received"); }));

    interstitial = sdk->createInterstitial(ids.DisplayInterstitialId);
    s.push_back(
        interstitial->loaded.connect([] { logLine("HandleInterstitialLoaded event received"); }));
    s.push_back(interstitial->failedToLoad.connect([](const std::string& message) {
        log::warn("HandleInterstitialFailedToLoad event received with message: {}", message);
    }));
    s.push_back(
        interstitial->opening.connect([] { logLine("HandleInterstitialOpened event received"); }));
    s.push_back(
        interstitial->closed.connect([] { logLine("HandleInterstitialClosed event received"); }));
    s.push_back(interstitial->leftApplication.connect(
        [] { logLine("HandleInterstitialLeftApplication event received"); }));

    bannerView = sdk->createBanner(ids.DisplayBannerId, ads::AdSize::Banner, AdPosition::Bottom);
    s.push_back(bannerView->loaded.connect([] { logLine("HandleAdLoaded event received"); }));
    s.push_back(bannerView->failedToLoad.connect([](const std::string& message) {
        log::warn("HandleFailedToReceiveAd event received with message: {}", message);
    }));
    s.push_back(bannerView->opening.connect([] { logLine("HandleAdOpened event received"); }));
    s.push_back(bannerView->closed.connect([] { logLine("HandleAdClosed event received"); }));
    s.push_back(bannerView->leftApplication.connect(
        [] { logLine("HandleAdLeftApplication event received"); }));
    // The banner is requested now but kept out of sight, so that ShowBanner has only to reveal it.
    bannerView->load(request_Banner);
    bannerView->hide();

    // The first requests come after all handlers are connected, so even an answer that arrives at
    // once is heard.
    RequestRewardBasedVideo();
    RequestInterstitial();
}

void DisplayAdsAdapter::RequestInterstitial() {
    if (!interstitial) return;
    // The same interstitial object is used for each load, which is why onStart needs to connect
    // its handlers only once.
    interstitial->destroy();
    interstitial->load(request_Inter);
}

void DisplayAdsAdapter::RequestRewardBasedVideo() {
    // The id is read again for each request, so AdIds must still be alive now and not only at
    // start.
    if (!rewardBasedVideo || !AdIds::_instance.alive()) return;
    rewardBasedVideo->load(request_reward, AdIds::_instance->DisplayRewardedId);
}

void DisplayAdsAdapter::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        RequestInterstitial();
        return;
    }
    // The new request serves a later call; the current one goes to the exchange network. After a
    // stopped start the request returns at once on the null pointer and the hand-over still
    // happens.
    RequestInterstitial();
    AdsLoader::registered().ShowExchangeInterstitial();
    log::info("Interstitial is not ready yet");
}

void DisplayAdsAdapter::ShowRewardBasedVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        RequestRewardBasedVideo();
        return;
    }
    RequestRewardBasedVideo();
    AdsLoader::registered().ShowVideoRewarded();
    log::info("Reward based video ad is not ready yet");
}

void DisplayAdsAdapter::ShowBannerAt(AdPosition position) {
    if (!bannerView) return;
    // The position is set before the banner is revealed, so it doesn't appear at its old place
    // first.
    bannerView->setPosition(position);
    bannerView->show();
}

void DisplayAdsAdapter::ShowBanner() {
    if (bannerView) bannerView->show();
}

void DisplayAdsAdapter::HideBanner() {
    if (bannerView) bannerView->hide();
}

}  // namespace game
