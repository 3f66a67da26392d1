// The video network's SDK: ads live in zones, named by id ("video",
// "rewardedVideo"; empty means the default zone), and a shown ad reports how it
// ended through the callback given with show(). Main thread only.
#pragma once

#include <functional>
#include <string_view>

namespace platform::ads {

enum class ShowResult { Finished, Skipped, Failed };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback{};
};

class VideoSdk {
public:
    virtual ~VideoSdk() = default;
    // Whether the SDK works on this platform at all.
    virtual bool isSupported() = 0;
    // True once a start has finished.
    virtual bool isInitialized() = 0;
    virtual void initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool isReady(std::string_view zoneId) = 0;
    // The callback comes once, when the ad has ended (Failed at once when the zone
    // had nothing to show).
    virtual void show(std::string_view zoneId, ShowOptions options) = 0;
};

}  // namespace platform::ads
