// The identifiers the four ad adapters start their SDKs with. The scene that
// builds the ads object fills them (from the build settings); code never
// writes them, and no line of the log ever shows them.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Instance.h"

#include <string>

namespace game {

class AdIds : public platform::Component {
public:
    // The first AdIds; a later one destroys its own object.
    static inline platform::Instance<AdIds> _instance;

    std::string DisplayAppId;
    std::string DisplayBannerId;
    std::string DisplayInterstitialId;
    std::string DisplayRewardedId;
    std::string VideoGameId;  // empty: the video network stays off
    std::string MediationAppKey;

    // The identifiers of this build.
    static void fillFromBuild(AdIds& ids);

    void onCreate() override;
};

}  // namespace game
