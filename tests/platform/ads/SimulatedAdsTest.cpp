// The simulated networks on a headless engine: loading and fill, the card's
// rules, what each network reports, banners, and the automation's ad action.
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdsScriptActions.h"
#include "platform/ads/BannerStrip.h"
#include "platform/ads/DisplaySdk.h"
#include "platform/ads/ExchangeSdk.h"
#include "platform/ads/MediationAgent.h"
#include "platform/ads/SimulatedAds.h"
#include "platform/ads/SimulatedExchangeSdk.h"
#include "platform/ads/VideoSdk.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ads;

namespace {

// A headless engine with the interface and the simulated networks as its systems. Nothing happens
// between calls: delays and countdowns pass only while seconds() or frames() runs the engine.
struct SimulatedAdsTest : ::testing::Test {
    Engine engine{EngineConfig{.headless = true}};
    ui::UiSystem ui{false};
    SimulatedAds ads{engine};

    SimulatedAdsTest() {
        // The history would otherwise still hold lines from earlier tests, and log::contains()
        // could find one of those.
        log::clearHistory();
        engine.addSystem(ui);
        engine.addSystem(ads);
        // Both scenes have an object named "receiver", so a test can change the scene and look for
        // the same name again.
        engine.scenes().add(SceneDef{"One", [](Scene& s) { s.create("receiver"); }, {}});
        engine.scenes().add(SceneDef{"Two", [](Scene& s) { s.create("receiver"); }, {}});
        engine.start("One");
    }
    // Runs before the members are destroyed, so the systems still exist while the engine shuts
    // down.
    ~SimulatedAdsTest() override { engine.shutdown(); }

    // Counts on the realtime clock, so it also works with the time scale at 0. The small slack
    // absorbs rounding: if the frame times add up to a hair less than the target, no extra frame
    // is run.
    void seconds(double s) {
        const double until = engine.time().realtime + s - 1e-9;
        while (engine.time().realtime < until)
            engine.frame(0.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.0f);
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The two frames give
    // the engine time to remove the card's object.
    void close() {
        ASSERT_NE(ads.overlay(), nullptr);
        ASSERT_TRUE(ads.overlay()->CloseAd());
        frames(2);
    }
};

// Collects what the exchange network says to an object.
class Listener : public Component, public ExchangeEventListener {
public:
    std::vector<std::string> texts;
    void onExchangeEventReceived(std::string_view event) override { texts.emplace_back(event); }
};

}  // namespace

TEST_F(SimulatedAdsTest, AdsLoadAfterTheDelayWhileTheNetworkHasFill) {
    auto interstitial = ads.display().createInterstitial("unit");
    std::vector<std::string> events;
    auto a = interstitial->loaded.connect([&] { events.push_back("loaded"); });
    auto b = interstitial->failedToLoad.connect(
        [&](const std::string& why) { events.push_back("failed: " + why); });

    interstitial->load(AdRequest{});
    // Just before and just after the delay of about one second: 0.9 s is too early, 1.1 s is
    // enough.
    seconds(0.9);
    EXPECT_FALSE(interstitial->isLoaded());
    seconds(0.2);
    EXPECT_TRUE(interstitial->isLoaded());

    ads.setFill(Network::Display, false);
    EXPECT_FALSE(interstitial->isLoaded());  // what was loaded is gone
    // A request made without fill fails only after the same delay, with "No fill".
    interstitial->load(AdRequest{});
    seconds(1.1);
    EXPECT_FALSE(interstitial->isLoaded());

    // Fill back on: what was asked for loads at once.
    ads.setFill(Network::Display, true);
    // No new load() is needed: the request that failed is remembered, and a single frame delivers
    // it.
    frames(1);
    EXPECT_TRUE(interstitial->isLoaded());
    // Losing the loaded ad when the fill went away sent no event of its own; the one failure
    // belongs to the second request.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "failed: No fill", "loaded"}));
}

TEST_F(SimulatedAdsTest, AnInterstitialCardClosesOnlyAfterItsCountdownOnRealTime) {
    auto interstitial = ads.display().createInterstitial("unit");
    std::vector<std::string> events;
    auto a = interstitial->opening.connect([&] { events.push_back("opening"); });
    auto b = interstitial->closed.connect([&] { events.push_back("closed"); });
    interstitial->load(AdRequest{});
    seconds(1.1);
    // Game time stands still from here on, so only a countdown on real time can open the way to
    // closing the card.
    engine.setTimeScale(0.0f);
    interstitial->show();
    ASSERT_TRUE(ads.showing());
    // Showing uses the ad up; another one has to be loaded before the next show.
    EXPECT_FALSE(interstitial->isLoaded());
    AdOverlay& card = *ads.overlay();
    EXPECT_EQ(card.def().network, Network::Display);
    EXPECT_FALSE(card.closable());
    seconds(4.9);
    // Refused at 4.9 s and accepted at 5.1 s, which brackets a countdown of five seconds. A
    // refused call leaves the card up.
    EXPECT_FALSE(card.CloseAd());
    seconds(0.2);
    EXPECT_TRUE(card.closable());
    EXPECT_TRUE(card.CloseAd());
    // The card stops counting as shown at once, while its object goes within the next frames. The
    // reference `card` must not be used after that.
    EXPECT_FALSE(ads.showing());
    frames(2);
    EXPECT_EQ(engine.scene().find("adOverlay"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
}

TEST_F(SimulatedAdsTest, OneCardAtATime) {
    auto& mediation = ads.mediation();
    std::vector<std::string> failures;
    auto a = mediation.interstitialAdShowFailed.connect(
        [&](const MediationError& e) { failures.push_back(e.description); });
    const std::array units{MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo};
    // Both units are set up, but the interstitial still has to be asked for.
    mediation.init("key", units);
    mediation.loadInterstitial();
    auto& rewarded = ads.display().rewardBasedVideo();
    rewarded.load(AdRequest{}, "unit");
    seconds(1.1);
    rewarded.show();
    ASSERT_TRUE(ads.showing());
    // The display network's card is up, so this show must fail through the signal and leave that
    // card in place.
    mediation.showInterstitial();
    frames(1);
    EXPECT_EQ(failures, (std::vector<std::string>{"Another ad is on screen"}));
    // A refused show does not use the ad up.
    EXPECT_TRUE(mediation.isInterstitialReady());  // still there for later
    EXPECT_EQ(ads.overlay()->def().network, Network::Display);
}

TEST_F(SimulatedAdsTest, ARewardComesOnlyForAVideoWatchedToTheEnd) {
    auto& rewarded = ads.display().rewardBasedVideo();
    int rewards = 0;
    auto a = rewarded.rewarded.connect([&](const Reward& r) {
        EXPECT_EQ(r.type, "coins");
        ++rewards;
    });
    rewarded.load(AdRequest{}, "unit");
    seconds(1.1);
    rewarded.show();
    seconds(3.0);
    close();
    // Longer than the whole video, so a timer that outlived the closed card would pay out in this
    // time.
    seconds(10.0);
    EXPECT_EQ(rewards, 0);

    rewarded.load(AdRequest{}, "unit");
    seconds(1.1);
    rewarded.show();
    // The reward falls due ten seconds in: none at 9.9 s, one at 10.1 s. It comes while the card
    // is still open, and closing adds no second one.
    seconds(9.9);
    EXPECT_EQ(rewards, 0);
    seconds(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.overlay()->def().rewarded, true);
    close();
    EXPECT_EQ(rewards, 1);
}

TEST_F(SimulatedAdsTest, MediationReportsRewardedAvailabilityAsItChanges) {
    auto& mediation = ads.mediation();
    std::vector<bool> availability;
    std::vector<std::string> order;
    auto a = mediation.rewardedVideoAvailabilityChanged.connect(
        [&](const bool& v) { availability.push_back(v); });
    auto b = mediation.rewardedVideoAdEnded.connect([&] { order.push_back("ended"); });
    auto c = mediation.rewardedVideoAdRewarded.connect(
        [&](const MediationPlacement& p) { order.push_back("rewarded " + p.name); });
    auto d = mediation.rewardedVideoAdClosed.connect([&] { order.push_back("closed"); });
    const std::array units{MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo};
    mediation.init("key", units);
    // No load call comes before this: init() with the rewarded unit is enough to have a video
    // fetched.
    seconds(1.1);
    ASSERT_TRUE(mediation.isRewardedVideoAvailable());
    mediation.showRewardedVideo();
    seconds(10.1);
    close();
    seconds(1.1);
    // Available once loaded, gone through the show, and available again about a second after the
    // card closed, without a new request.
    EXPECT_EQ(availability, (std::vector<bool>{true, false, true}));
    // The reward comes between the end of the video and the closing of the card. A show without a
    // placement reports the default one by name.
    EXPECT_EQ(order,
              (std::vector<std::string>{"ended", "rewarded DefaultRewardedVideo", "closed"}));
}

TEST_F(SimulatedAdsTest, VideoZonesReportHowTheirAdEnded) {
    auto& video = ads.video();
    video.initialize("game", true);
    // Two waits follow each other here: first the start of the network, then the loading of its
    // zones. Being initialized does not yet make a zone ready.
    EXPECT_FALSE(video.isInitialized());
    seconds(0.6);
    EXPECT_TRUE(video.isInitialized());
    EXPECT_FALSE(video.isReady("video"));
    seconds(1.1);
    ASSERT_TRUE(video.isReady(""));  // the default zone is "video"
    ASSERT_TRUE(video.isReady("rewardedVideo"));
    EXPECT_FALSE(video.isReady("elsewhere"));

    std::vector<ShowResult> results;
    // One callback records the three shows, so the list below also checks that each show reports
    // exactly once.
    const auto record = ShowOptions{.resultCallback = [&](ShowResult r) { results.push_back(r); }};
    video.show("video", record);
    ASSERT_TRUE(ads.overlay()->closable());  // skippable at once
    // The first card has to be gone before the next show, since only one can be up at a time.
    close();
    video.show("rewardedVideo", record);
    // The video runs past its ten seconds before the card is closed, which turns the result from
    // Skipped into Finished.
    seconds(10.1);
    close();
    // An unknown zone opens no card and reports Failed through the same callback.
    video.show("elsewhere", record);
    frames(1);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished,
                                                ShowResult::Failed}));
}

TEST_F(SimulatedAdsTest, ExchangeTextsGoToTheNamedObjectOfTheCurrentScene) {
    auto& exchange = ads.exchange();
    auto listener = engine.scene().find("receiver")->add<Listener>();
    exchange.setSdkKey("key");
    exchange.start();
    exchange.setEventReceiver("receiver");
    exchange.loadRewardedVideo();
    seconds(1.1);
    ASSERT_TRUE(exchange.isRewardedVideoReady());
    exchange.showRewardedVideo();
    seconds(10.1);
    close();
    // The reward text carries its amount and type in fields separated by bars. It comes before the
    // closing text, as with the mediation network.
    EXPECT_EQ(listener->texts,
              (std::vector<std::string>{"REWARDEDVIDEOLOADED", "REWARDEDVIDEOSTARTED",
                                        "REWARDAPPROVEDINFO|10|coins", "REWARDEDVIDEOCLOSED"}));

    // The next scene's object of that name hears from now on; none at all is a warning.
    engine.scenes().load("Two");
    // The scene changes in this frame and not in load(). The first listener belonged to the old
    // scene and is not used again.
    frames(1);
    auto next = engine.scene().find("receiver")->add<Listener>();
    exchange.preloadInterstitial();
    seconds(1.1);
    EXPECT_EQ(next->texts, (std::vector<std::string>{"INTERSTITIALLOADED"}));
    // From here on there is no such object. Both the ad that was asked for and the missing fill
    // have something to tell it, and that is what leads to the warning.
    exchange.setEventReceiver("nobody");
    exchange.preloadInterstitial();
    ads.setFill(Network::Exchange, false);
    exchange.loadRewardedVideo();
    seconds(1.1);
    EXPECT_TRUE(log::contains("no object named 'nobody' takes event texts"));
}

TEST_F(SimulatedAdsTest, TheCardSurvivesALoadAndTheGameCanBePausedUnderIt) {
    auto& rewarded = ads.display().rewardBasedVideo();
    rewarded.load(AdRequest{}, "unit");
    seconds(1.1);
    rewarded.show();
    // The load is asked for while the card is up; its object must be carried over into the new
    // scene.
    engine.scenes().load("Two");
    frames(1);
    ASSERT_EQ(engine.scene().name(), "Two");
    EXPECT_NE(engine.scene().find("adOverlay"), nullptr);
    EXPECT_TRUE(ads.showing());
    // The card must also still work after the change. A rewarded card accepts CloseAd() this
    // early, unlike the interstitial with its countdown.
    close();
}

TEST_F(SimulatedAdsTest, BannersShowWhereTheyAreToldOnceLoaded) {
    auto banner = ads.display().createBanner("unit", AdSize::Banner, AdPosition::Bottom);
    banner->load(AdRequest{});
    // Asking for a banner puts nothing on screen before its delay is over.
    EXPECT_EQ(engine.scene().find("adBanner"), nullptr);
    seconds(1.1);
    GameObject* strip = engine.scene().find("adBanner");
    ASSERT_NE(strip, nullptr);  // a loaded banner shows unless hidden
    EXPECT_TRUE(strip->activeSelf());
    banner->hide();
    EXPECT_FALSE(strip->activeSelf());
    // The position changes while the banner is hidden, and the strip that already exists takes it
    // over.
    banner->setPosition(AdPosition::TopRight);
    banner->show();
    EXPECT_TRUE(strip->activeSelf());
    EXPECT_EQ(strip->child(0).get<ui::UiRect>()->def.anchor,
              BannerStrip::anchorOf(AdPosition::TopRight));

    engine.scenes().load("Two");
    frames(1);
    // The very same object, not a new one built for the second scene.
    EXPECT_EQ(engine.scene().find("adBanner"), strip);
    // The strip belongs to the banner handle: letting go of the handle removes it by the next
    // frame.
    banner.reset();
    frames(1);
    EXPECT_EQ(engine.scene().find("adBanner"), nullptr);

    struct Case {
        AdPosition position;
        glm::vec2 anchor;
    };
    // Anchors are fractions of the screen, with x from left to right and y from top to bottom, so
    // the bottom right corner is (1, 1).
    for (const Case c :
         {Case{AdPosition::Top, {0.5f, 0}}, Case{AdPosition::Bottom, {0.5f, 1}},
          Case{AdPosition::TopLeft, {0, 0}}, Case{AdPosition::TopRight, {1, 0}},
          Case{AdPosition::BottomLeft, {0, 1}}, Case{AdPosition::BottomRight, {1, 1}},
          Case{AdPosition::Center, {0.5f, 0.5f}}})
        EXPECT_EQ(BannerStrip::anchorOf(c.position), c.anchor);
}

TEST(SimulatedAdsScript, TheActionSetsFillAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* line;
        bool ok;
        // Indexed by the Network value, so the order must follow that enumeration.
        std::array<bool, 4> fill;  // mediation, display, exchange, video
    };
    // A refused action changes nothing: the second case names one known network and one unknown,
    // and the known one keeps its fill. A 0 is not taken for false, and an empty object is refused
    // as well.
    const Case cases[] = {
        {R"({"ads_ready": {"DisplayNetwork": false, "VideoNetwork": false}})",
         true,
         {true, false, true, false}},
        {R"({"ads_ready": {"DisplayNetwork": false, "AdNetwork": false}})",
         false,
         {true, true, true, true}},
        {R"({"ads_ready": {"MediationNetwork": 0}})", false, {true, true, true, true}},
        {R"({"ads_ready": true})", false, {true, true, true, true}},
        {R"({"ads_ready": {}})", false, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // A fresh engine for each case, so that fill switched off in one does not carry over into
        // the next.
        Engine engine{EngineConfig{.headless = true}};
        SimulatedAds ads{engine};
        automation::ScriptRunner runner{automation::ScriptContext{}};
        registerAdsActions(runner, ads);
        std::string error;
        // Loading succeeds for the bad lines too; their values are judged only when the action
        // runs.
        ASSERT_TRUE(runner.loadText(c.line, error)) << error;
        // Called directly, without an engine frame: one call is enough to run a script of one
        // line.
        runner.onInput(engine);
        EXPECT_EQ(runner.failed(), !c.ok) << c.line;
        for (Network n : kNetworks)
            EXPECT_EQ(ads.fill(n), c.fill[static_cast<std::size_t>(n)]) << c.line;
        engine.shutdown();
    }
}
