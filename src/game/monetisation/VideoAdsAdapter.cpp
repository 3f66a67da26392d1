/*
 * Starts the video SDK and shows its ads through static calls that share one VideoShared record.
 * ShowAd notes the kind of ad and passes a ready zone to ShowZone, which stores the caller's
 * callbacks and hands the SDK a result callback. That callback ends in HandleShowResult, which
 * runs the stored callbacks and grants the reward. The kind has to be set before ShowZone runs,
 * because it is captured there for the ad being shown.
 */
#include "game/monetisation/VideoAdsAdapter.h"

#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;
using ads::ShowResult;

VideoShared& VideoAdsAdapter::shared(Engine& engine) {
    return engine.services().state<VideoShared>();
}

ads::VideoSdk* VideoAdsAdapter::sdk(Engine& engine) {
    return engine.services().find<ads::VideoSdk>();
}

void VideoAdsAdapter::onStart() {
    log::info("VideoAdsAdapter: checking the VideoNetwork ads service before its start");
    auto* network = sdk(engine());
    if (!network) {
        log::error("VideoAdsAdapter: no VideoNetwork ads service; the network stays off");
        return;
    }
    // The ids must be registered before the next step reads the game id from them. Each failed
    // check ends the start with its own log line, so initialize is reached only with a supported,
    // not yet started SDK and a non-empty id.
    if (!AdIds::_instance.alive()) {
        log::error(
            "VideoAdsAdapter: no AdIds registered; the VideoNetwork ads service is not started");
        return;
    }
    const std::string gameId = AdIds::_instance->VideoGameId;
    if (!network->isSupported()) {
        log::warn(
            "VideoAdsAdapter: the VideoNetwork ads service is not supported on this platform");
        return;
    }
    if (network->isInitialized()) {
        log::warn("VideoAdsAdapter: the VideoNetwork ads service is already started");
        return;
    }
    if (gameId.empty()) {
        log::error("VideoAdsAdapter: the VideoNetwork ads service needs a valid game id to start");
        return;
    }
    network->initialize(gameId, enableTestMode);
    // The start may finish later, and this routine only reports it. Showing does not depend on it,
    // since ShowAd and ShowZone ask the SDK whether the zone is ready.
    startRoutine(WaitForStart(time().time));
}

// Polls at 0.1 s intervals with no time limit. The service is looked up afresh in each round, so
// the routine ends quietly once it is gone.
Routine<> VideoAdsAdapter::WaitForStart(double startedAt) {
    while (true) {
        auto* network = sdk(engine());
        if (!network) co_return;
        if (network->isInitialized()) break;
        co_await WaitSeconds{0.1f};
    }
    log::info("VideoAdsAdapter: the VideoNetwork ads service started in {:.1f} seconds",
              time().time - startedAt);
}

void VideoAdsAdapter::ShowAd(Engine& engine, std::string_view zone) {
    auto* network = sdk(engine);
    VideoShared& state = shared(engine);
    // Any other zone name, the empty one included, takes the rewarded path below.
    if (zone == kVideoZone) {
        state.isNative = true;
        if (network && network->isReady(zone)) ShowZone(engine, zone);
        return;
    }
    state.isNative = false;
    if (network && network->isReady(zone)) {
        ShowZone(engine, zone);
        return;
    }
    AdsLoader::registered().ShowExchangeRewarded();
}

void VideoAdsAdapter::ShowZone(Engine& engine, std::string_view zone,
                               VideoShowCallbacks callbacks) {
    VideoShared& state = shared(engine);
    // A call without callbacks, such as those from ShowAd, clears the ones stored earlier. A
    // request refused below runs none of them.
    state._handleFinished = std::move(callbacks.finished);
    state._handleSkipped = std::move(callbacks.skipped);
    state._handleFailed = std::move(callbacks.failed);
    state._onContinue = std::move(callbacks.onContinue);
    auto* network = sdk(engine);
    if (!network || !network->isReady(zone)) {
        log::warn("Unable to show ad. The ad placement zone {} is not ready.",
                  zone.empty() ? std::string_view("default") : zone);
        return;
    }
    log::info("Showing ad now...");
    // The result is judged by the kind of this ad, even if another kind was asked
    // for while it played. The SDK may outlive this engine's run: it holds the
    // shared part weakly.
    std::weak_ptr<VideoShared> weak = engine.services().sharedState<VideoShared>();
    // Example: a rewarded ad plays with native false, and ShowAd("video") meanwhile sets isNative
    // to true. The callback puts false back before judging, so the reward is still granted. Once
    // the record is gone, the result is dropped.
    network->show(zone,
                  ads::ShowOptions{.resultCallback = [weak, native = state.isNative](ShowResult r) {
                      auto shared = weak.lock();
                      if (!shared) return;
                      shared->isNative = native;
                      HandleShowResult(*shared, r);
                  }});
}

void VideoAdsAdapter::HandleShowResult(VideoShared& shared, ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            log::error("The ad failed to be shown.");
            if (shared._handleFailed) shared._handleFailed();
            break;
        case ShowResult::Skipped:
            log::warn("The ad was skipped before reaching the end.");
            if (shared._handleSkipped) shared._handleSkipped();
            break;
        case ShowResult::Finished:
            log::info("The ad was successfully shown.");
            // Runs before the grant, so this callback still sees the balance without the new
            // reward.
            if (shared._handleFinished) shared._handleFinished();
            if (!shared.isNative)
                OnRewardedComplete::GrantOnInstance("VideoAdsAdapter");
            else
                shared.isNative = false;
            break;
    }
    // Runs last for each of the three outcomes, after the specific callback and any reward.
    if (shared._onContinue) shared._onContinue();
}

}  // namespace game
