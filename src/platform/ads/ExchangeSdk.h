// The exchange network's SDK. It reports what happens as event texts sent to
// a scene object chosen by name, the way a native SDK messages the engine: each
// component of that object that is an ExchangeEventListener gets the text.
// Main thread only.
#pragma once

#include "platform/ads/AdPosition.h"

#include <string_view>

namespace platform::ads {

class ExchangeEventListener {
public:
    virtual ~ExchangeEventListener() = default;
    // One event text, "NAME" or "NAME|field|field…".
    virtual void onExchangeEventReceived(std::string_view event) = 0;
};

class ExchangeSdk {
public:
    virtual ~ExchangeSdk() = default;
    virtual void setSdkKey(std::string_view key) = 0;
    virtual void start() = 0;
    // The object, by name, that receives the event texts from now on.
    virtual void setEventReceiver(std::string_view objectName) = 0;
    virtual void setRewardedVideoUserName(std::string_view userName) = 0;

    virtual void preloadInterstitial() = 0;
    virtual bool hasPreloadedInterstitial() = 0;
    virtual void showInterstitial() = 0;

    virtual void loadRewardedVideo() = 0;
    virtual bool isRewardedVideoReady() = 0;
    virtual void showRewardedVideo() = 0;

    virtual void showBanner(AdPosition position) = 0;
};

}  // namespace platform::ads
