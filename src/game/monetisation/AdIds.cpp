/*
 * Copies this build's ad identifiers into a component the caller supplies, and on creation offers
 * each such component as the shared instance, which the first one keeps.
 */
#include "game/monetisation/AdIds.h"

#include "platform/core/FirstInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include "BuildSettings.h"

namespace game {

using namespace platform;

void AdIds::fillFromBuild(AdIds& ids) {
    ids.DisplayAppId = build::displayAppId;
    ids.DisplayBannerId = build::displayBannerId;
    ids.DisplayInterstitialId = build::displayInterstitialId;
    ids.DisplayRewardedId = build::displayRewardedId;
    ids.VideoGameId = build::videoGameId;
    ids.MediationAppKey = build::mediationAppKey;
}

void AdIds::onCreate() {
    platform::keepFirstInstance(_instance, this);
}

}  // namespace game
