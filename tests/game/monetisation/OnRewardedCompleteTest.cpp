// The reward granter: 100 coins per pending free-cash reward, never more.
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;
using game::OnRewardedComplete;
using test::AdsWorld;

TEST(OnRewardedComplete, PaysOnlyAPendingRewardAndClearsIt) {
    struct Case {
        int freeCash;
        int before;
        int after;
        int freeCashAfter;
    };
    // The balance saturates. At max - 50 there is room for only 50 of the 100 coins, so it stops
    // at max instead of overflowing. The pending mark is cleared even when the balance is already
    // full and nothing can be added.
    const Case cases[] = {
        {1, 0, 100, 0},
        {1, 2000, 2100, 0},
        {0, 500, 500, 0},
        {2, 500, 500, 2},  // only exactly 1 means pending
        {1, std::numeric_limits<int>::max() - 50, std::numeric_limits<int>::max(), 0},
        {1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0},
    };
    for (const auto& c : cases) {
        // A fresh world for each case keeps the balance and the pending mark from carrying over.
        AdsWorld w;
        w.prefs().setInt("FreeCash", c.freeCash);
        w.prefs().setInt("TotalEarning", c.before);
        OnRewardedComplete::instance->GiveReward();
        EXPECT_EQ(w.coins(), c.after) << c.before;
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), c.freeCashAfter) << c.before;
        // The second call finds the mark at 0, or still at 2, and must leave the balance alone: a
        // reward of 1 on 2000 coins gives 2100 and not 2200.
        OnRewardedComplete::instance->GiveReward();
        EXPECT_EQ(w.coins(), c.after) << c.before;
    }
}

TEST(OnRewardedComplete, ARestartVideoPaysOnlyARewardLeftPendingEarlier) {
    AdsWorld w;
    w.display.rewardedLoaded = true;
    w.loader().Pause_RestartAds();
    w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
    // The video was rewarded, but a restart request sets no pending mark, so there is nothing to
    // pay.
    EXPECT_EQ(w.coins(), 0);

    // A free-cash request whose video never came leaves the reward pending.
    w.display.rewardedLoaded = false;
    w.loader().FreeCash();
    ASSERT_EQ(w.prefs().getInt("FreeCash", 0), 1);
    w.display.rewardedLoaded = true;
    w.loader().GOrestartCounter = 1;  // the display network's turn
    w.loader().GameOver_RestartAds();
    // IsFreeCash names the kind of the latest request and does not cancel the older reward.
    // Payment goes by the FreeCash number, which is still 1, so the next rewarded event pays the
    // 100 coins.
    EXPECT_EQ(w.prefs().getText("IsFreeCash", ""), "No");
    w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
    EXPECT_EQ(w.coins(), 100);
}

TEST(OnRewardedComplete, ALaterGranterGoesWhileTheFirstExists) {
    AdsWorld w;
    auto* first = OnRewardedComplete::instance.get();
    auto& scenes = w.engine().scenes();
    scenes.add(
        SceneDef{"Granter", [](Scene& s) { s.create("granter")->add<OnRewardedComplete>(); }, {}});
    scenes.load("Granter");
    w.frames(2);
    EXPECT_TRUE(OnRewardedComplete::instance.is(first));
    // The later granter takes its whole game object with it, not just its component.
    EXPECT_EQ(w.engine().scene().find("granter"), nullptr);

    // With the first one gone, the next one takes over.
    first->gameObject().removeComponent(*first);
    w.frames(1);
    scenes.load("Granter");
    w.frames(2);
    EXPECT_FALSE(OnRewardedComplete::instance.is(first));
    EXPECT_TRUE(OnRewardedComplete::instance.alive());
    // This time no other granter exists, so the object stays in the scene and its component
    // becomes the instance.
    EXPECT_NE(w.engine().scene().find("granter"), nullptr);
}
