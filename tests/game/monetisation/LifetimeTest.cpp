// The ads object lives for the whole run; a copy in a later scene goes.
#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "game/monetisation/KorvoAdsManager.h"
#include "game/monetisation/OnRewardedComplete.h"

#include <gtest/gtest.h>

using namespace game;
using test::AdsWorld;

TEST(AdsLifetime, TheAdsObjectSurvivesLoadsAndACopyDestroysItself) {
    AdsWorld w;
    w.allReady();
    AdsLoader* first = AdsLoader::instance.get();
    w.loader().GameOver_HomeAds();
    w.loader().GameOver_HomeAds();

    w.engine().scenes().load("Elsewhere");
    w.frames(1);
    ASSERT_EQ(w.engine().scene().name(), "Elsewhere");
    EXPECT_TRUE(AdsLoader::instance.alive());
    EXPECT_TRUE(AdsLoader::instance.is(first));

    w.engine().scenes().load("AdsAgain");
    w.frames(2);
    ASSERT_EQ(w.engine().scene().name(), "AdsAgain");
    EXPECT_EQ(w.engine().scene().findAll("Ads").size(), 1u);
    EXPECT_TRUE(AdsLoader::instance.is(first));
    EXPECT_EQ(first->GOhomeCounter, 2);  // not reset by the copy
    EXPECT_TRUE(AdIds::_instance.alive());
    EXPECT_TRUE(KorvoAdsManager::instance.alive());
    EXPECT_TRUE(DisplayAdsAdapter::instance.alive());
    EXPECT_TRUE(ExchangeAdsAdapter::instance.alive());
    EXPECT_TRUE(OnRewardedComplete::instance.alive());
    // The copy never listened to the SDK, and the first still does, once.
    EXPECT_EQ(w.mediation.subscriberCounts(), std::vector<std::size_t>(20, 1));
    // Its start never ran: the SDKs were started once.
    EXPECT_EQ(std::count(w.journal.calls.begin(), w.journal.calls.end(), "Mediation.init"), 1);
    EXPECT_EQ(std::count(w.journal.calls.begin(), w.journal.calls.end(), "Display.initialize"), 1);
    EXPECT_EQ(std::count(w.journal.calls.begin(), w.journal.calls.end(), "Exchange.start"), 1);
}

TEST(AdsLifetime, CountersStartAtZeroWhenTheObjectStarts) {
    AdsWorld w;
    EXPECT_EQ(w.loader().mainMenuCounter, 0);
    EXPECT_EQ(w.loader().GOrestartCounter, 0);
}

TEST(AdsLifetime, ARewardPaysOnWhicheverSceneIsShown) {
    AdsWorld w;
    w.engine().scenes().load("Elsewhere");
    w.frames(1);
    w.prefs().setInt("FreeCash", 1);
    w.display.rewarded.rewarded.emit(platform::ads::Reward{"coins", 10});
    EXPECT_EQ(w.coins(), 100);
}
