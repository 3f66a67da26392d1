// The ads object lives for the whole run; a copy in a later scene goes.
#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsObject.h"
#include "game/monetisation/AdsWorld.h"
#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "game/monetisation/KorvoAdsManager.h"
#include "game/monetisation/OnRewardedComplete.h"

#include "platform/services/AppServices.h"

#include <gtest/gtest.h>

using namespace game;
using test::AdsWorld;

namespace {
// Pointers to members, so one loop can set and check the rotation counters of any loader. A new
// counter has to be added here, or the start test will not cover it.
constexpr int AdsLoader::*kCounters[] = {
    &AdsLoader::mainMenuCounter,  &AdsLoader::pauseCounter,  &AdsLoader::pauseRestartCounter,
    &AdsLoader::pauseHomeCounter, &AdsLoader::GOhomeCounter, &AdsLoader::GONextCounter,
    &AdsLoader::GOrestartCounter};
}  // namespace

TEST(AdsLifetime, TheAdsObjectSurvivesLoadsAndACopyDestroysItself) {
    AdsWorld w;
    w.allReady();
    AdsLoader* first = AdsLoader::instance.get();
    // Two calls bring GOhomeCounter to 2, a value that a freshly started loader would not have.
    w.loader().GameOver_HomeAds();
    w.loader().GameOver_HomeAds();

    w.engine().scenes().load("Elsewhere");
    w.frames(1);
    ASSERT_EQ(w.engine().scene().name(), "Elsewhere");
    EXPECT_TRUE(AdsLoader::instance.alive());
    EXPECT_TRUE(AdsLoader::instance.is(first));

    w.engine().scenes().load("AdsAgain");
    // The second frame gives the copy time to go before the objects are counted.
    w.frames(2);
    ASSERT_EQ(w.engine().scene().name(), "AdsAgain");
    EXPECT_EQ(w.engine().scene().findAll("Ads").size(), 1u);
    EXPECT_TRUE(AdsLoader::instance.is(first));
    EXPECT_EQ(first->GOhomeCounter, 2);  // not reset by the copy
    // The copy carries the same components, so its destruction must not clear the static instances
    // that belong to the first object.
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

TEST(AdsLifetime, ItsStartZeroesTheCountersAndKeepsTheScreenAwake) {
    // Counters that hold something before the start, so that the start is what
    // zeroes them.
    test::TestWorld world;
    // The scene's builder presets the counters to 3 right after building the ads object, which is
    // before the first frame and so before the loader's start.
    world.engine().scenes().add(platform::SceneDef{"Preset", [](platform::Scene& s) {
                                                       auto& loader =
                                                           *buildAdsObject(s)->get<AdsLoader>();
                                                       for (int AdsLoader::*counter : kCounters)
                                                           loader.*counter = 3;
                                                   }});
    world.start("Preset");
    ASSERT_TRUE(AdsLoader::instance.alive());
    // Shows that the presets survived until now. Without this, the zeros below could be mere
    // default values and would prove nothing about the start.
    for (int AdsLoader::*counter : kCounters)
        ASSERT_EQ(AdsLoader::instance.get()->*counter, 3);
    EXPECT_EQ(world.services().sleepTimeout(), platform::services::SleepTimeout::SystemSetting);

    // The first frame runs the start, which zeroes the counters and changes the sleep setting.
    world.frames(1);
    for (int AdsLoader::*counter : kCounters)
        EXPECT_EQ(AdsLoader::instance.get()->*counter, 0);
    EXPECT_EQ(world.services().sleepTimeout(), platform::services::SleepTimeout::NeverSleep);
}

TEST(AdsLifetime, ARewardPaysOnWhicheverSceneIsShown) {
    AdsWorld w;
    w.engine().scenes().load("Elsewhere");
    w.frames(1);
    // Marks a free-cash reward as pending. Without it the event below would pay nothing.
    w.prefs().setInt("FreeCash", 1);
    // The amount in the event does not matter: 10 is emitted and 100 coins are paid.
    w.display.rewarded.rewarded.emit(platform::ads::Reward{"coins", 10});
    EXPECT_EQ(w.coins(), 100);
}
