// The ads object: AdIds, AdsLoader with its analytics logger (UAnalytical), the four
// network adapters and the reward granter on one object that survives scene loads. Build it in the
// splash scene; a later scene may build it again, and that copy destroys itself before it starts,
// leaving the first one and its counters as they were.
//
// The adapters find their SDKs among the engine's services (MediationAgent,
// DisplaySdk, ExchangeSdk, VideoSdk); an SDK that is not provided keeps its
// network off, with an error line at start.
#pragma once

#include "platform/core/GameObject.h"

#include <memory>
#include <string>

namespace platform {
class Scene;
}

namespace game {

struct AdsObjectDef {
    // The exchange network addresses its event texts to this object by name.
    std::string name = "Ads";
    bool videoTestMode = false;
};

std::shared_ptr<platform::GameObject> buildAdsObject(platform::Scene& scene,
                                                     const AdsObjectDef& def = {});

}  // namespace game
