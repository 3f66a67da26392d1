// The adapter of the video network. Its show operations are static and shared
// by every caller: ShowAd("video") shows the skippable video zone as an
// interstitial (the end of the interstitial chain: nothing ready, nothing
// shown); ShowAd("rewardedVideo") shows the rewarded zone or hands on to the
// exchange network. Only a "rewardedVideo" ad that finishes grants the reward;
// a finished "video" ad, a skipped or a failed one never does. The kind is the
// one of the ad that reported the result, whatever was asked for meanwhile.
// What the static operations share (the kind, the callbacks) is a record of
// the engine's run: VideoAdsAdapter::shared(engine).
//
// The component starts the SDK (the VideoSdk service) with AdIds'
// VideoGameId; an empty game id keeps the network off.
#pragma once

#include "platform/ads/VideoSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string_view>

namespace game {

// What a caller of a video zone may want to hear about its ad.
struct VideoShowCallbacks {
    std::function<void()> finished{}, skipped{}, failed{}, onContinue{};
};

// The static part shared by every caller of the video zones.
struct VideoShared {
    // The kind of the ad requested last: true for the "video" zone.
    bool isNative = false;
    std::function<void()> _handleFinished;
    std::function<void()> _handleSkipped;
    std::function<void()> _handleFailed;
    std::function<void()> _onContinue;
};

class VideoAdsAdapter : public platform::Component {
public:
    static constexpr std::string_view kVideoZone = "video";
    static constexpr std::string_view kRewardedZone = "rewardedVideo";

    bool enableTestMode = false;

    static VideoShared& shared(platform::Engine& engine);

    static void ShowAd(platform::Engine& engine, std::string_view zone);
    // Shows zone (empty: the default zone) when it is ready, else warns; the
    // callbacks replace the stored ones.
    static void ShowZone(platform::Engine& engine, std::string_view zone,
                         VideoShowCallbacks callbacks = {});
    static void HandleShowResult(VideoShared& shared, platform::ads::ShowResult result);

    void onStart() override;

private:
    static platform::ads::VideoSdk* sdk(platform::Engine& engine);
    platform::Routine<> WaitForStart(double startedAt);
};

}  // namespace game
