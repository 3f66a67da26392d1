/*
 * Puts the id table, the loader, its logger, the network adapters and the reward granter on one
 * new object and hands that object back to the caller.
 */
#include "game/monetisation/AdsObject.h"

#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "game/monetisation/KorvoAdsManager.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "game/monetisation/UAnalytical.h"
#include "game/monetisation/VideoAdsAdapter.h"
#include "platform/core/Scene.h"

namespace game {

std::shared_ptr<platform::GameObject> buildAdsObject(platform::Scene& scene,
                                                     const AdsObjectDef& def) {
    auto ads = scene.create(def.name);
    // AdIds first: every adapter reads it at start.
    AdIds::fillFromBuild(*ads->add<AdIds>());
    auto loader = ads->add<AdsLoader>();
    // The loader gets its logger by direct assignment, while the display, exchange and mediation
    // adapters reach the loader through AdsLoader::registered() and so need no wiring here.
    loader->Analyticals = ads->add<UAnalytical>();
    ads->add<KorvoAdsManager>();
    ads->add<DisplayAdsAdapter>();
    ads->add<ExchangeAdsAdapter>();
    ads->add<VideoAdsAdapter>()->enableTestMode = def.videoTestMode;
    ads->add<OnRewardedComplete>();
    return ads;
}

}  // namespace game
