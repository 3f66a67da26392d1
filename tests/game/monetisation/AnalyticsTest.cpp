// The analytics logger and its twins on AdsLoader: every event text, the play time and
// when the game-start and game-quit events are recorded.
#include "AdsWorld.h"

#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/EventTexts.h"
#include "game/monetisation/UAnalytical.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalNotifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test {
namespace {

namespace services = platform::services;
using game::AdsLoader;
using game::UAnalytical;
namespace eventTexts = game::eventTexts;

// Fractions are cut off, not rounded, and the fields are not padded: 3725.5 is 1 hour (3600), 2
// minutes (120) and 5 seconds, so "1:2:5". Cutting goes toward zero, so -59.9 gives -59, and
// values that are not finite give zero time.
TEST(EventTexts, ConvertToTime) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:0:0"},
        {59.9f, "0:0:59"},
        {60.0f, "0:1:0"},
        {125.4f, "0:2:5"},
        {3599.99f, "0:59:59"},
        {3725.5f, "1:2:5"},
        {36000.0f, "10:0:0"},
        {-59.9f, "0:0:-59"},
        {std::numeric_limits<float>::quiet_NaN(), "0:0:0"},
        {std::numeric_limits<float>::infinity(), "0:0:0"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(eventTexts::ConvertToTime(seconds), text) << seconds;
    // Far too large for the hours: capped, never undefined.
    EXPECT_EQ(eventTexts::ConvertToTime(1e30f).substr(0, 11), "2147483520:");
}

// Every event of both owners, with 125.4 s of play time behind it.
TEST(EventTexts, EveryEventOfBothOwners) {
    // The path is empty because only the events held in memory are read here.
    services::AnalyticsSink sink{std::filesystem::path()};  // outlives the engine's quit
    AdsWorld ads;
    ads.engine().services().provide(sink);
    AdsLoader& loader = ads.loader();
    ASSERT_TRUE(loader.Analyticals);
    UAnalytical& logger = *loader.Analyticals;
    // The two owners keep separate play times. Different values make it visible which one was
    // used: the logger's 125.4 prints as 0:2:5, the loader's 3725.5 as 1:2:5.
    logger.TotalGamePlayTime = 125.4f;
    loader.TotalGamePlayTime = 3725.5f;

    struct Case {
        std::function<void()> raise;
        const char* text;
    };
    // Spacing and colons differ from event to event and are compared exactly, so tidying a text
    // breaks its row. The loader's mission start takes the number 7 but leaves it out of the text,
    // unlike the logger's.
    const Case cases[] = {
        {[&] { logger.GameQuitLogEvent(); }, "GameQuit_GameplayTime: 0:2:5"},
        {[&] { logger.OpenGarageEventLog(); }, "GarageOpened_GamePlayTime:0:2:5"},
        {[&] { logger.MissionOrLevelStartedEventLog(7); },
         "MissionStarted_MissionNumber:7_GameTime0:2:5"},
        {[&] { logger.MissionOrLevelStartedEventLog(-3); },
         "MissionStarted_MissionNumber:-3_GameTime0:2:5"},
        {[&] { logger.MissionResultEventLog(350, false); },
         "MissionComplete_Score:350Mission Status: Failed"},
        {[&] { logger.MissionResultEventLog(0, true); },
         "MissionComplete_Score:0Mission Status: Successfull"},
        {[&] { logger.PauseEventLog(); }, "GamePaused_AtGameTime:0:2:5"},
        {[&] { logger.BackToMenuFromPauseEventLog(); }, "BackToMenuFromPause_GameTime:0:2:5"},
        {[&] { logger.BackToMenuFromMissionResultEventLog(); },
         "BackToMenuFromMission_GameTime:0:2:5"},
        {[&] { logger.NextFromMissionResultEventLog(); }, "NextMissionFromGameOver_GameTime0:2:5"},
        {[&] { loader.GameQuitLogEvent(); }, "GameQuit_GameplayTime: 1:2:5"},
        {[&] { loader.OpenGarageEventLog(); }, "GarageOpened_GamePlayTime:1:2:5"},
        {[&] { loader.MissionOrLevelStartedEventLog(7); }, "MissionStarted_GameTime1:2:5"},
        {[&] { loader.MissionResultEventLog(350, false); },
         "MissionComplete_Score:350Mission Status: Failed"},
        {[&] { loader.PauseEventLog(); }, "GamePaused_AtGameTime:1:2:5"},
        {[&] { loader.BackToMenuFromPauseEventLog(); }, "BackToMenuFromPause_GameTime:1:2:5"},
        {[&] { loader.BackToMenuFromMissionResultEventLog(); },
         "BackToMenuFromMission_GameTime:1:2:5"},
        {[&] { loader.NextFromMissionResultEventLog(); }, "NextMissionFromGameOver_GameTime1:2:5"},
    };
    for (const Case& c : cases) {
        c.raise();
        ASSERT_FALSE(sink.events().empty());
        EXPECT_EQ(sink.events().back(), c.text);
    }
    // Buttons reach them by name.
    ASSERT_TRUE(logger.call("MissionOrLevelStartedEventLog", 4));
    EXPECT_EQ(sink.events().back(), "MissionStarted_MissionNumber:4_GameTime0:2:5");
    ASSERT_TRUE(loader.call("NextFromMissionResultEventLog"));
    EXPECT_EQ(sink.events().back(), "NextMissionFromGameOver_GameTime1:2:5");
    // Without its logger AdsLoader records nothing.
    const auto before = sink.recorded();
    loader.Analyticals.reset();
    loader.PauseEventLog();
    EXPECT_EQ(sink.recorded(), before);
}

// The sink is declared before the world, so it is destroyed after it and can still take the quit
// event during shutdown. The world has already started when SetUp provides the sink, which is why
// these tests never see a game start event.
class AnalyticsRun : public ::testing::Test {
protected:
    void SetUp() override { ads.engine().services().provide(sink); }
    services::AnalyticsSink sink{std::filesystem::path()};
    AdsWorld ads;
};

TEST_F(AnalyticsRun, PlayTimeFollowsGameTimeAndStandsStillWhilePaused) {
    AdsLoader& loader = ads.loader();
    UAnalytical& logger = *loader.Analyticals;
    // The scene has already run a frame, so growth is measured from this value and not from zero.
    const float start = logger.TotalGamePlayTime;
    ads.seconds(2.0);
    EXPECT_NEAR(logger.TotalGamePlayTime - start, 2.0f, 0.02f);
    // At time scale 0 the engine still runs its frames, but they add no play time, so the totals
    // must match exactly. At 0.5, two seconds add one, counted from the paused value.
    ads.engine().setTimeScale(0.0f);
    const float paused = logger.TotalGamePlayTime, pausedLoader = loader.TotalGamePlayTime;
    ads.seconds(3.0);
    EXPECT_EQ(logger.TotalGamePlayTime, paused);
    EXPECT_EQ(loader.TotalGamePlayTime, pausedLoader);
    ads.engine().setTimeScale(0.5f);
    ads.seconds(2.0);
    EXPECT_NEAR(logger.TotalGamePlayTime - paused, 1.0f, 0.02f);
}

TEST_F(AnalyticsRun, QuitRecordsThePlayTimeOnceAndACopyRecordsNothing) {
    // A later scene's ads object destroys itself without a second game start.
    ads.engine().scenes().load("AdsAgain");
    ads.frames(3);
    // Adds to the little time already played, so the quit text is compared only up to the minutes:
    // 125.4 seconds is 2 minutes and a bit.
    ads.seconds(125.4);
    // Shut down by hand so the events can be read while the fixture still exists. Its destructor
    // calls shutdown again later.
    ads.engine().shutdown();
    const auto events = sink.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "game_start"), 0);  // the sink came late
    ASSERT_FALSE(events.empty());
    // Two ads objects were built in this run, so a count of 1 shows that the copy did not record a
    // quit of its own.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& e) { return e.starts_with("GameQuit_"); }),
              1);
    EXPECT_TRUE(events.back().starts_with("GameQuit_GameplayTime: 0:2:")) << events.back();
}

// Uses TestWorld directly, because AdsWorld starts its scene in the constructor and would leave no
// moment to provide the sink first.
TEST(AnalyticsStart, GameStartIsRecordedWhenTheLoggerIsCreated) {
    services::AnalyticsSink sink{std::filesystem::path()};
    TestWorld world;
    world.engine().services().provide(sink);
    world.start("Splash");
    EXPECT_EQ(sink.events(), std::vector<std::string>{"game_start"});
}

TEST(AnalyticsNotification, SchedulesOnItsChannelMinutesAhead) {
    services::LocalNotifications notifications;  // outlives the engine
    TestWorld world;
    world.engine().services().provide(notifications);
    world.start("Splash");
    ASSERT_TRUE(UAnalytical::instance.alive());
    // Taken before the call, so the measured distance starts no later than the scheduling. 1.5
    // minutes is 90 seconds, and the limits of 89 and 91 allow for cut fractions and a slow run.
    const auto before = std::chrono::system_clock::now();
    UAnalytical::instance->SendSimpleNotification("Coins", "Your coins wait", 1.5f);
    // A delay that is not a number must be ignored, so only the first notification is counted
    // below.
    UAnalytical::instance->SendSimpleNotification("Never", "x", std::nanf(""));
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    const auto& n = notifications.scheduled()[0];
    EXPECT_EQ(n.channelId, "Notification_1");
    EXPECT_EQ(n.title, "Coins");
    EXPECT_EQ(n.message, "Your coins wait");
    const auto ahead = std::chrono::duration_cast<std::chrono::seconds>(n.fireAt - before).count();
    EXPECT_GE(ahead, 89);
    EXPECT_LE(ahead, 91);
    // AdsLoader's twin does nothing.
    AdsLoader::instance->SendSimpleNotification("Coins", "x", 1.0f);
    EXPECT_EQ(notifications.scheduled().size(), 1u);
}

}  // namespace
}  // namespace test
