// The adapter of the video network. Its show operations are static and shared
// by every caller: ShowAd("video") shows the skippable video zone as an
// interstitial (the end of the interstitial chain: nothing ready, nothing
// shown); ShowAd("rewardedVideo") shows the rewarded zone or hands on to the
// exchange network. Only a "rewardedVideo" ad that finishes grants the reward;
// a finished "video" ad, a skipped or a failed one never does. The kind is the
// one of the ad that reported the result, whatever was asked for meanwhile.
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

class VideoAdsAdapter : public platform::Component {
public:
    static constexpr std::string_view kVideoZone = "video";
    static constexpr std::string_view kRewardedZone = "rewardedVideo";

    bool enableTestMode = false;

    // The kind of the ad requested last: true for the "video" zone.
    static inline bool isNative = false;
    static inline std::function<void()> _handleFinished;
    static inline std::function<void()> _handleSkipped;
    static inline std::function<void()> _handleFailed;
    static inline std::function<void()> _onContinue;

    static void ShowAd(std::string_view zone);
    // Shows zone (empty: the default zone) when it is ready, else warns; the
    // callbacks replace the stored ones.
    static void ShowZone(std::string_view zone, VideoShowCallbacks callbacks = {});
    static void HandleShowResult(platform::ads::ShowResult result);

    void onStart() override;

private:
    static platform::ads::VideoSdk* sdk();
    platform::Routine<> WaitForStart(double startedAt);
};

}  // namespace game
