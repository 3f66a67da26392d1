// The adapter of the exchange network: starts its SDK, shows interstitials and
// rewarded videos for AdsLoader (handing on to the mediation network when
// nothing is ready, errors caught and logged), and reads the event texts the
// SDK sends to this component's object by name.
//
// An event text containing "REWARDAPPROVEDINFO" grants the reward, but only
// while the device is online and only when the text is well formed:
// "…REWARDAPPROVEDINFO…|amount|currency…" with a decimal amount. Malformed
// texts, and texts longer than kMaxEventBytes, are dropped with an error line.
//
// Single instance: at start the first one becomes `instance`; a later one
// destroys its object.
#pragma once

#include "platform/ads/ExchangeSdk.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ExchangeAdsAdapter : public platform::Component, public platform::ads::ExchangeEventListener {
public:
    static inline platform::Instance<ExchangeAdsAdapter> instance;
    static constexpr std::string_view kUserName = "demo_user";
    static constexpr std::size_t kMaxEventBytes = 4096;

    // True after a rewarded video had to be requested because none was ready.
    bool IsPreloadingRewardedVideo = false;
    // The network's SDK key (a build setting; never logged).
    std::string sdkKey;

    ExchangeAdsAdapter();

    void ShowInterstitial();
    void ShowRewardedInterstitial();
    void onExchangeEventReceived(std::string_view e) override;

    struct ApprovedReward {
        double amount = 0.0;
        std::string currency;
    };
    // Fields 1 and 2 of a "|"-separated reward text; nullopt and why otherwise.
    static std::optional<ApprovedReward> parseReward(std::string_view e, std::string& error);
    // An issued key: 86 letters, digits, "-" or "_".
    static bool wellFormedKey(std::string_view key);

    void onStart() override;

private:
    platform::ads::ExchangeSdk* sdk() const;
};

}  // namespace game
