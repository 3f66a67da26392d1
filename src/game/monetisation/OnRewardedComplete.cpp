/*
 * Turns a network's reward signal into coins in the saved prefs: the static entry finds the
 * registered granter, and a stored flag gates its payment, so repeated signals for one request pay
 * once.
 */
#include "game/monetisation/OnRewardedComplete.h"

#include "game/state/Keys.h"
#include "game/state/Prefs.h"
#include "platform/core/FirstInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <limits>

namespace game {

using namespace platform;

OnRewardedComplete::OnRewardedComplete() {
    operation("GiveReward", [this] { GiveReward(); });
}

void OnRewardedComplete::onCreate() {
    platform::keepFirstInstance(instance, this);
}

void OnRewardedComplete::GiveReward() {
    auto& store = prefs(engine());
    // Any value but 1, a missing key included, means nothing is owed.
    if (store.getInt(keys::FreeCash, 0) != 1) return;
    store.setInt(keys::FreeCash, 0);
    // A balance of 250 becomes 350. The limit test subtracts from the maximum, so the test itself
    // cannot overflow.
    const int total = store.getInt(keys::TotalEarning, 0);
    // A balance at the top of the range stays there instead of wrapping round.
    const int paid = total > std::numeric_limits<int>::max() - kReward
                         ? std::numeric_limits<int>::max()
                         : total + kReward;
    store.setInt(keys::TotalEarning, paid);
    log::info("OnRewardedComplete: free cash paid, balance {}", paid);
}

void OnRewardedComplete::GrantOnInstance(std::string_view network) {
    if (!instance.alive()) {
        log::error("{}: no OnRewardedComplete registered; the reward stays pending", network);
        return;
    }
    instance->GiveReward();
}

}  // namespace game
