// The reward granter: pays 100 coins into "TotalEarning" for a rewarded video
// watched to the end, once per free-cash request. Every network's reward
// signal lands here, whichever placement started the video; only a pending
// free-cash reward ("FreeCash" = 1) is paid, and paying clears it. A reward
// that finds no granter stays pending, so the next completed video pays it.
//
// It sits on the ads object and survives with it; a later granter destroys its
// object while the first one still exists.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Instance.h"

#include <string_view>

namespace game {

class OnRewardedComplete : public platform::Component {
public:
    static inline platform::Instance<OnRewardedComplete> instance;
    static constexpr int kReward = 100;

    OnRewardedComplete();
    void onCreate() override;

    void GiveReward();
    // The ad side's way in: GiveReward on the registered granter, or an error
    // line naming the network when there is none.
    static void GrantOnInstance(std::string_view network);
};

}  // namespace game
