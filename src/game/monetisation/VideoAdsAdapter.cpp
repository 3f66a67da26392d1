#include "game/monetisation/VideoAdsAdapter.h"

#include "game/menus/OnRewardedComplete.h"
#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace game {

using namespace platform;
using ads::ShowResult;

ads::VideoSdk* VideoAdsAdapter::sdk() {
    Engine* engine = Engine::current();
    return engine ? engine->services().find<ads::VideoSdk>() : nullptr;
}

void VideoAdsAdapter::onStart() {
    log::info("VideoAdsAdapter: checking the VideoNetwork ads service before its start");
    auto* network = sdk();
    if (!network) {
        log::error("VideoAdsAdapter: no VideoNetwork ads service; the network stays off");
        return;
    }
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
    startRoutine(WaitForStart(time().time));
}

Routine<> VideoAdsAdapter::WaitForStart(double startedAt) {
    while (true) {
        auto* network = sdk();
        if (!network) co_return;
        if (network->isInitialized()) break;
        co_await WaitSeconds{0.1f};
    }
    log::info("VideoAdsAdapter: the VideoNetwork ads service started in {:.1f} seconds",
              time().time - startedAt);
}

void VideoAdsAdapter::ShowAd(std::string_view zone) {
    auto* network = sdk();
    if (zone == kVideoZone) {
        isNative = true;
        if (network && network->isReady(zone)) ShowZone(zone);
        return;
    }
    isNative = false;
    if (network && network->isReady(zone)) {
        ShowZone(zone);
        return;
    }
    AdsLoader::registered().ShowExchangeRewarded();
}

void VideoAdsAdapter::ShowZone(std::string_view zone, VideoShowCallbacks callbacks) {
    _handleFinished = std::move(callbacks.finished);
    _handleSkipped = std::move(callbacks.skipped);
    _handleFailed = std::move(callbacks.failed);
    _onContinue = std::move(callbacks.onContinue);
    auto* network = sdk();
    if (!network || !network->isReady(zone)) {
        log::warn("Unable to show ad. The ad placement zone {} is not ready.",
                  zone.empty() ? std::string_view("default") : zone);
        return;
    }
    log::info("Showing ad now...");
    // The result is judged by the kind of this ad, even if another kind was asked
    // for while it played.
    network->show(zone, ads::ShowOptions{.resultCallback = [native = isNative](ShowResult r) {
                      isNative = native;
                      HandleShowResult(r);
                  }});
}

void VideoAdsAdapter::HandleShowResult(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            log::error("The ad failed to be shown.");
            if (_handleFailed) _handleFailed();
            break;
        case ShowResult::Skipped:
            log::warn("The ad was skipped before reaching the end.");
            if (_handleSkipped) _handleSkipped();
            break;
        case ShowResult::Finished:
            log::info("The ad was successfully shown.");
            if (_handleFinished) _handleFinished();
            if (!isNative)
                OnRewardedComplete::GrantOnInstance("VideoAdsAdapter");
            else
                isNative = false;
            break;
    }
    if (_onContinue) _onContinue();
}

}  // namespace game
