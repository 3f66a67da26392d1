// The four adapters against fake SDKs: how they start, what each SDK event
// logs, how each network's reward signal reaches the granter, and bad input.
#include "game/monetisation/AdIds.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "game/monetisation/DisplayAdsAdapter.h"
#include "game/monetisation/ExchangeAdsAdapter.h"
#include "game/monetisation/KorvoAdsManager.h"
#include "game/monetisation/OnRewardedComplete.h"
#include "game/monetisation/VideoAdsAdapter.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include "BuildSettings.h"

using namespace platform;
using game::ExchangeAdsAdapter;
using game::KorvoAdsManager;
using game::VideoAdsAdapter;
using platform::ads::AdPosition;
using platform::ads::MediationError;
using platform::ads::MediationPlacement;
using platform::ads::ShowResult;
using test::AdsWorld;

namespace {

// Sets in the preferences the same flag that FreeCash() raises, so a test can deliver a reward
// without making a request first. A payment puts the flag back to 0; a reward that is dropped
// leaves it at 1.
void pendFreeCash(AdsWorld& w) {
    w.prefs().setInt("FreeCash", 1);
}

}  // namespace

// All the calls checked here were made while AdsWorld was constructed, since its constructor loads
// the ads scene and runs a frame. The test raises no SDK event of its own.
TEST(AdAdapters, StartEachSdkWithTheBuildIdentifiersInOrder) {
    AdsWorld w;
    EXPECT_EQ(w.mediation.appKey, build::mediationAppKey);
    EXPECT_EQ(w.mediation.units,
              (std::vector<ads::MediationAdUnit>{ads::MediationAdUnit::Interstitial,
                                                 ads::MediationAdUnit::RewardedVideo}));
    EXPECT_EQ(w.display.appId, build::displayAppId);
    EXPECT_EQ(w.display.interstitialUnit, build::displayInterstitialId);
    EXPECT_EQ(w.display.bannerUnit, build::displayBannerId);
    EXPECT_EQ(w.display.rewarded.adUnitId, build::displayRewardedId);
    // Stops the test here if no banner was created, because the next two checks dereference it.
    ASSERT_TRUE(w.display.banner);
    EXPECT_FALSE(w.display.banner->visible);
    EXPECT_EQ(w.display.banner->position, AdPosition::Bottom);
    EXPECT_EQ(w.exchange.receiver, "Ads");
    EXPECT_EQ(w.exchange.userName, "demo_user");
    EXPECT_EQ(w.video.gameId, build::videoGameId);

    // Gives the index of the first matching call. A call that was never journaled gets
    // calls.size(), the largest index possible, so a missing left-hand call fails the EXPECT_LT
    // below instead of passing.
    auto position = [&](std::string_view call) {
        return std::find(w.journal.calls.begin(), w.journal.calls.end(), call) -
               w.journal.calls.begin();
    };
    // Order is checked only within one SDK. Nothing here fixes which adapter starts before
    // another, so the adapters can be reordered without breaking the test.
    EXPECT_LT(position("Mediation.init"), position("Mediation.loadBanner"));
    EXPECT_LT(position("Mediation.loadBanner"), position("Mediation.loadInterstitial"));
    EXPECT_LT(position("Display.initialize"), position("Display.createInterstitial"));
    EXPECT_LT(position("Display.createBanner"), position("Display.loadBanner"));
    EXPECT_LT(position("Display.loadBanner"), position("Display.hideBanner"));
    // The banner is hidden right after its load is requested, which is why it was expected to be
    // invisible above. The rewarded and interstitial loads come after that.
    EXPECT_LT(position("Display.hideBanner"), position("Display.loadRewarded"));
    EXPECT_LT(position("Display.loadRewarded"), position("Display.loadInterstitial"));
    EXPECT_LT(position("Exchange.setSdkKey"), position("Exchange.start"));
    EXPECT_LT(position("Exchange.start"), position("Exchange.setEventReceiver"));
    EXPECT_LT(position("Exchange.preloadInterstitial"), position("Exchange.loadRewardedVideo"));
}

// The log history is cleared at the start of AdsWorld's constructor, so it covers the whole start
// of the adapters as well as the two requests below. Every network is made ready so that those
// requests are not turned away for lack of an ad.
TEST(AdAdapters, NoIdentifierOrKeyReachesTheLog) {
    AdsWorld w;
    w.allReady();
    w.loader().FreeCash();
    w.loader().MainMenu_Ads();
    for (const auto& line : log::history())
        for (std::string_view secret :
             {build::displayAppId, build::displayBannerId, build::displayInterstitialId,
              build::displayRewardedId, build::videoGameId, build::mediationAppKey})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

// Each row emits one event on the fake agent and names the exact line the adapter must log first.
// With the error {509, "No fill"}, a handler that prints it ends in "code: 509, description: No
// fill".
TEST(MediationAdapter, EveryCallbackWritesItsLine) {
    AdsWorld w;
    auto& m = w.mediation;
    const MediationError error{509, "No fill"};
    // The lambdas hold the fake by reference and run only in the loop below, so each event fires
    // after its own history clear.
    struct Case {
        std::function<void()> fire;
        const char* line;
    };
    // The prefix is part of the compared text: five of the six banner lines start with
    // TavimoAdsManager and the rest with KorvoAdsManager. The interstitial load failure is emitted
    // with an error, but its expected line carries no error text.
    const Case cases[] = {
        {[&] { m.bannerAdLoaded.emit(); }, "KorvoAdsManager --> Callback: BannerAdLoadedEvent()"},
        {[&] { m.bannerAdLoadFailed.emit(error); },
         "TavimoAdsManager --> Callback: BannerAdLoadFailedEvent() error: code: 509, description: "
         "No fill"},
        {[&] { m.bannerAdClicked.emit(); },
         "TavimoAdsManager --> Callback: BannerAdClickedEvent()"},
        {[&] { m.bannerAdScreenPresented.emit(); },
         "TavimoAdsManager --> Callback: BannerAdScreenPresentedEvent()"},
        {[&] { m.bannerAdScreenDismissed.emit(); },
         "TavimoAdsManager --> Callback: BannerAdScreenDismissedEvent()"},
        {[&] { m.bannerAdLeftApplication.emit(); },
         "TavimoAdsManager --> Callback: BannerAdLeftApplicationEvent()"},
        {[&] { m.interstitialAdReady.emit(); },
         "KorvoAdsManager --> Callback: InterstitialAdReadyEvent()"},
        {[&] { m.interstitialAdLoadFailed.emit(error); },
         "KorvoAdsManager --> Callback: InterstitialAdLoadFailedEvent()"},
        {[&] { m.interstitialAdShowSucceeded.emit(); },
         "KorvoAdsManager --> Callback: InterstitialAdShowSucceededEvent()"},
        {[&] { m.interstitialAdShowFailed.emit(error); },
         "KorvoAdsManager --> Callback: InterstitialAdShowFailedEvent() error: code: 509, "
         "description: No fill"},
        {[&] { m.interstitialAdClicked.emit(); },
         "KorvoAdsManager --> Callback: InterstitialAdClickedEvent()"},
        {[&] { m.interstitialAdOpened.emit(); },
         "KorvoAdsManager --> Callback: InterstitialAdOpenedEvent()"},
        {[&] { m.interstitialAdClosed.emit(); },
         "KorvoAdsManager --> Callback: InterstitialAdClosedEvent()"},
        {[&] { m.rewardedVideoAdOpened.emit(); },
         "KorvoAdsManager --> Callback: RewardedVideoAdOpenedEvent()"},
        {[&] { m.rewardedVideoAdClosed.emit(); },
         "KorvoAdsManager --> Callback: RewardedVideoAdClosedEvent()"},
        {[&] { m.rewardedVideoAvailabilityChanged.emit(true); },
         "KorvoAdsManager --> Callback: RewardedVideoAvailabilityChangedEvent() available:True"},
        {[&] { m.rewardedVideoAvailabilityChanged.emit(false); },
         "KorvoAdsManager --> Callback: RewardedVideoAvailabilityChangedEvent() available:False"},
        {[&] { m.rewardedVideoAdStarted.emit(); },
         "KorvoAdsManager --> Callback: RewardedVideoAdStartedEvent()"},
        {[&] { m.rewardedVideoAdEnded.emit(); },
         "KorvoAdsManager --> Callback: RewardedVideoAdEndedEvent()"},
        {[&] {
             // The three placement values appear in the log in the order given here: placement
             // name, reward name, amount.
             m.rewardedVideoAdRewarded.emit(MediationPlacement{"DefaultRewardedVideo", "Coins", 5});
         },
         "KorvoAdsManager --> Callback: RewardedVideoAdRewardedEvent() placement: placement name: "
         "DefaultRewardedVideo, reward name: Coins, reward amount: 5"},
        {[&] { m.rewardedVideoAdShowFailed.emit(error); },
         "KorvoAdsManager --> Callback: RewardedVideoAdShowFailedEvent() error: code: 509, "
         "description: No fill"},
    };
    // Clearing before each event makes front() the first line of that event. Later lines are not
    // compared, so a handler may log more after its callback line.
    for (const auto& c : cases) {
        log::clearHistory();
        c.fire();
        const auto lines = log::history();
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines.front().text, c.line);
    }
    // Side effects of the few that have any.
    m.interstitialAdClosed.emit();
    // A closed interstitial makes the adapter request the next one at once, so the load must be
    // the newest call in the journal.
    EXPECT_EQ(w.journal.calls.back(), "Mediation.loadInterstitial");
    m.rewardedVideoAvailabilityChanged.emit(true);
    // The last availability event in the table was false, so a true value here proves that the new
    // event changed the flag.
    EXPECT_TRUE(KorvoAdsManager::instance->_isRewardedAvailable);
}

// The event sets the adapter's flag to true, but the fake's own rewardedAvailable, which
// allReady() would set, is left alone. The adapter has to ask the SDK when it shows, so neither
// call may reach showRewarded.
TEST(MediationAdapter, TheSdkAnswerDecidesNotTheLastAvailabilityEvent) {
    AdsWorld w;
    w.mediation.rewardedVideoAvailabilityChanged.emit(true);
    w.prefs().setText("IsFreeCash", "Yes");
    log::clearHistory();
    KorvoAdsManager::instance->showRewardedVideoAd();
    KorvoAdsManager::instance->showRewardedVideoAd();
    EXPECT_FALSE(w.journal.has("Mediation.showRewarded"));
    EXPECT_EQ(log::count("Toast: Sorry! No Video Available."), 2u);  // one per call
}

// The count of 20 matches the distinct events in the table above: 6 for banners, 7 for
// interstitials and 7 for rewarded videos. Enabled means exactly one handler on each, disabled
// means none.
TEST(MediationAdapter, SubscriptionsFollowTheActiveState) {
    AdsWorld w;
    auto& korvo = *KorvoAdsManager::instance;
    EXPECT_EQ(w.mediation.subscriberCounts(), std::vector<std::size_t>(20, 1));
    korvo.setEnabled(false);
    EXPECT_EQ(w.mediation.subscriberCounts(), std::vector<std::size_t>(20, 0));
    log::clearHistory();
    // With no subscriber left, the event must pass without a trace in the log.
    w.mediation.interstitialAdOpened.emit();
    EXPECT_FALSE(log::contains("InterstitialAdOpenedEvent"));
    // Switching back and forth must not pile up subscriptions. A handler left behind on disabling
    // would show as a count above 1, and it would run a second time for each event, including the
    // reward event.
    korvo.setEnabled(true);
    korvo.setEnabled(false);
    korvo.setEnabled(true);
    EXPECT_EQ(w.mediation.subscriberCounts(), std::vector<std::size_t>(20, 1));
}

// Covers two pieces of state: the pause value that travels from the engine through the adapter to
// the agent, and the adapter's record of whether a banner is loaded.
TEST(MediationAdapter, ForwardsTheApplicationPauseAndKeepsItsBannerFlag) {
    AdsWorld w;
    w.engine().applicationPause(true);
    EXPECT_EQ(w.mediation.paused, true);
    w.engine().applicationPause(false);
    EXPECT_EQ(w.mediation.paused, false);

    auto& korvo = *KorvoAdsManager::instance;
    // The loaded event is what lets showBannerAd() display at once. Without it the adapter would
    // have to request a banner first.
    w.mediation.bannerAdLoaded.emit();
    korvo.showBannerAd();
    EXPECT_EQ(w.journal.calls.back(), "Mediation.displayBanner");
    // Destroying clears that record, so the same show call now ends in a load instead of a
    // display.
    korvo.destroyBannerAd();
    korvo.showBannerAd();
    EXPECT_EQ(w.journal.calls.back(), "Mediation.loadBanner");
}

// Stricter than the mediation table: each event must write exactly one line, so an extra log line
// in a handler fails its row. The references i and b point at the objects created at start, so the
// table relies on no handler replacing them while it runs.
TEST(DisplayAdapter, HandlersWriteTheirLines) {
    AdsWorld w;
    auto& d = w.display;
    auto& i = *d.interstitial;
    auto& b = *d.banner;
    struct Case {
        std::function<void()> fire;
        const char* line;
    };
    const Case cases[] = {
        {[&] { b.loaded.emit(); }, "HandleAdLoaded event received"},
        {[&] { b.failedToLoad.emit("No fill"); },
         "HandleFailedToReceiveAd event received with message: No fill"},
        {[&] { b.opening.emit(); }, "HandleAdOpened event received"},
        {[&] { b.closed.emit(); }, "HandleAdClosed event received"},
        {[&] { b.leftApplication.emit(); }, "HandleAdLeftApplication event received"},
        {[&] { i.loaded.emit(); }, "HandleInterstitialLoaded event received"},
        {[&] { i.failedToLoad.emit("Timeout"); },
         "HandleInterstitialFailedToLoad event received with message: Timeout"},
        {[&] { i.opening.emit(); }, "HandleInterstitialOpened event received"},
        {[&] { i.closed.emit(); }, "HandleInterstitialClosed event received"},
        {[&] { i.leftApplication.emit(); }, "HandleInterstitialLeftApplication event received"},
        {[&] { d.rewarded.loaded.emit(); }, "HandleRewardBasedVideoLoaded event received"},
        {[&] { d.rewarded.failedToLoad.emit("No fill"); },
         "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
        {[&] { d.rewarded.opening.emit(); }, "HandleRewardBasedVideoOpened event received"},
        {[&] { d.rewarded.started.emit(); }, "HandleRewardBasedVideoStarted event received"},
        {[&] { d.rewarded.closed.emit(); }, "HandleRewardBasedVideoClosed event received"},
        {[&] { d.rewarded.leftApplication.emit(); },
         "HandleRewardBasedVideoLeftApplication event received"},
        {[&] {
             // No free cash is pending in this world, so the reward is only logged and no payment
             // line follows. The amount is printed before the type: {"coins", 10} becomes "10
             // coins".
             d.rewarded.rewarded.emit(ads::Reward{"coins", 10});
         },
         "HandleRewardBasedVideoRewarded event received for 10 coins"},
    };
    for (const auto& c : cases) {
        log::clearHistory();
        c.fire();
        const auto lines = log::history();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines.front().text, c.line);
    }
}

TEST(DisplayAdapter, ShowsAndRequestsTheNextAdAtOnce) {
    AdsWorld w;
    // Both fakes must report a loaded ad, because the adapter asks before it shows. The journal is
    // then cleared so that the list below holds these two requests and none of the start calls.
    w.display.interstitialLoaded = w.display.rewardedLoaded = true;
    w.journal.clear();
    game::DisplayAdsAdapter::instance->ShowInterstitial();
    game::DisplayAdsAdapter::instance->ShowRewardBasedVideo();
    // The used interstitial is destroyed after the show and before the next load, while the
    // rewarded ad is simply loaded again. Moving the destroy or leaving out a load would break the
    // exact list.
    EXPECT_EQ(w.journal.calls,
              (std::vector<std::string>{"Display.isInterstitialLoaded", "Display.showInterstitial",
                                        "Display.destroyInterstitial", "Display.loadInterstitial",
                                        "Display.isRewardedLoaded", "Display.showRewarded",
                                        "Display.loadRewarded"}));
}

// The rows run in sequence on one banner and build on each other. HideBanner keeps TopLeft from
// the first row, and the plain ShowBanner after it must come back at TopLeft, not at the Bottom
// place the banner started with.
TEST(DisplayAdapter, BannerMovesThenShowsAndKeepsItsPlace) {
    AdsWorld w;
    auto& banner = *w.display.banner;
    struct Case {
        const char* operation;
        AdPosition position;
        bool visible;
    };
    const Case cases[] = {
        {"ShowBanner_TopLeft", AdPosition::TopLeft, true},
        {"HideBanner", AdPosition::TopLeft, false},
        {"ShowBanner", AdPosition::TopLeft, true},
        {"ShowBanner_Top", AdPosition::Top, true},
        {"ShowBanner_TopRight", AdPosition::TopRight, true},
        {"ShowBanner_Bottom", AdPosition::Bottom, true},
        {"ShowBanner_BottomLeft", AdPosition::BottomLeft, true},
        {"ShowBanner_BottomRight", AdPosition::BottomRight, true},
        {"ShowBanner_Center", AdPosition::Center, true},
    };
    for (const auto& c : cases) {
        // The operation is called by its name as text, so renaming a method on the loader breaks
        // its row here at run time and not at compile time.
        w.loader().call(c.operation);
        EXPECT_EQ(banner.position, c.position) << c.operation;
        EXPECT_EQ(banner.visible, c.visible) << c.operation;
    }
    // The display banner was last put at Center, so the Bottom expected here cannot come from it:
    // the exchange banner has a place of its own.
    w.loader().ShowExchangeBanner();
    EXPECT_EQ(w.exchange.bannerShownAt, AdPosition::Bottom);
}

// The 10 in the event text is only reported in the log. The payment is 100 coins whatever the text
// says, and it needs both a connection and a pending request.
TEST(ExchangeAdapter, ApprovedRewardPaysOnlyWhileOnline) {
    AdsWorld w;
    auto& exchange = *ExchangeAdsAdapter::instance;
    pendFreeCash(w);
    // Offline, the raw text is logged and handling stops there. The pending flag survives, which
    // is why the same text can pay once the connection is back.
    w.world().services().setOffline(true);
    log::clearHistory();
    exchange.onExchangeEventReceived("REWARDAPPROVEDINFO|10|coins");
    EXPECT_EQ(log::history().size(), 1u);
    EXPECT_EQ(log::history().front().text, "REWARDAPPROVEDINFO|10|coins");
    EXPECT_EQ(w.coins(), 0);

    w.world().services().setOffline(false);
    // Leaves only the calls of the second event in the journal, so the comparison below proves
    // that an approved reward leads to one SDK call, the load of the next video.
    w.journal.clear();
    log::clearHistory();
    exchange.onExchangeEventReceived("REWARDAPPROVEDINFO|10|coins");
    EXPECT_TRUE(log::contains("Rewarded 10 coins"));
    EXPECT_EQ(w.coins(), 100);
    EXPECT_EQ(w.journal.calls, (std::vector<std::string>{"Exchange.loadRewardedVideo"}));
    // The first payment cleared the flag, so repeating an approved text cannot pay again: the
    // total stays at 100 and does not reach 200.
    exchange.onExchangeEventReceived("REWARDAPPROVEDINFO|10|coins");
    EXPECT_EQ(w.coins(), 100);  // nothing pending any more
}

// Every text here carries the reward marker and arrives online with a request pending, so only the
// check of the text stands between it and a payment.
TEST(ExchangeAdapter, MalformedOrHugeTextsAreDroppedWithAnErrorLine) {
    struct Case {
        std::string text;
        const char* why;
    };
    // Fields are separated by '|', so "REWARDAPPROVEDINFO||coins" does have three fields and fails
    // on its empty amount instead. "10x" must not be read as 10, and "nan" and "1e999" are refused
    // although number parsers may know the first and overflow on the second. The last text has
    // 1,048,576 nines, far over the limit of 4096.
    const Case cases[] = {
        {"REWARDAPPROVEDINFO", "1 field(s), at least 3 needed"},
        {"REWARDAPPROVEDINFO|10", "2 field(s), at least 3 needed"},
        {"REWARDAPPROVEDINFO|ten|coins", "the amount \"ten\" is not a decimal number"},
        {"REWARDAPPROVEDINFO||coins", "the amount \"\" is not a decimal number"},
        {"REWARDAPPROVEDINFO|10x|coins", "the amount \"10x\" is not a decimal number"},
        {"REWARDAPPROVEDINFO|nan|coins", "the amount \"nan\" is not a decimal number"},
        {"REWARDAPPROVEDINFO|1e999|coins", "the amount \"1e999\" is not a decimal number"},
        {"REWARDAPPROVEDINFO|" + std::string(1 << 20, '9') + "|coins", "more than 4096"},
    };
    // Each text gets a new world, so a flag or total changed by one row cannot hide a failure in
    // the next.
    for (const auto& c : cases) {
        AdsWorld w;
        pendFreeCash(w);
        w.journal.clear();
        log::clearHistory();
        ExchangeAdsAdapter::instance->onExchangeEventReceived(c.text);
        EXPECT_EQ(w.coins(), 0) << c.why;
        // A dropped text must not use up the request: the flag stays at 1, so a well-formed reward
        // can still pay later. The empty journal also shows that no new video was requested.
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1) << c.why;
        EXPECT_TRUE(w.journal.calls.empty()) << c.why;
        bool found = false;
        for (const auto& line : log::history()) {
            // The reason must stand in a line of Error severity. All lines are searched because
            // its place in the log is not part of the rule.
            found = found || (line.severity == log::Severity::Error &&
                              line.text.find(c.why) != std::string::npos);
            EXPECT_LE(line.text.size(), 5000u);  // a huge text is not copied into the log
        }
        EXPECT_TRUE(found) << c.why;
    }
}

// The world is online, a request is pending and the text has three valid fields, so the missing
// marker is the only thing that can stop the payment.
TEST(ExchangeAdapter, TextsWithoutTheMarkerOnlyLog) {
    AdsWorld w;
    pendFreeCash(w);
    log::clearHistory();
    ExchangeAdsAdapter::instance->onExchangeEventReceived("INTERSTITIALCLOSED|10|coins");
    EXPECT_EQ(log::history().size(), 1u);
    EXPECT_EQ(w.coins(), 0);
}

// The first key is 80 + 6 = 86 characters and shows that lower and upper case letters, digits, '-'
// and '_' are accepted. The second is one character short; the third has the right length of 86
// but ends in a character that is not allowed.
TEST(ExchangeAdapter, KeyCheck) {
    EXPECT_TRUE(ExchangeAdsAdapter::wellFormedKey(std::string(80, 'a') + "-_09ZZ"));
    EXPECT_FALSE(ExchangeAdsAdapter::wellFormedKey(std::string(85, 'a')));
    EXPECT_FALSE(ExchangeAdsAdapter::wellFormedKey(std::string(85, 'a') + "!"));
    EXPECT_FALSE(ExchangeAdsAdapter::wellFormedKey(""));
}

// Payment needs both conditions at once. The rows change one at a time: the result in the second
// and third, the zone in the fourth.
TEST(VideoAdapter, OnlyAFinishedRewardedZoneAdPays) {
    struct Case {
        std::string_view zone;
        ShowResult result;
        int coins;
        const char* line;
        log::Severity severity;
    };
    const Case cases[] = {
        {VideoAdsAdapter::kRewardedZone, ShowResult::Finished, 100,
         "The ad was successfully shown.", log::Severity::Info},
        {VideoAdsAdapter::kRewardedZone, ShowResult::Skipped, 0,
         "The ad was skipped before reaching the end.", log::Severity::Warning},
        {VideoAdsAdapter::kRewardedZone, ShowResult::Failed, 0, "The ad failed to be shown.",
         log::Severity::Error},
        {VideoAdsAdapter::kVideoZone, ShowResult::Finished, 0, "The ad was successfully shown.",
         log::Severity::Info},
    };
    for (const auto& c : cases) {
        AdsWorld w;
        // Only the zone of this row is ready, so the ad that starts must belong to it.
        w.video.readyZones = {std::string(c.zone)};
        pendFreeCash(w);
        VideoAdsAdapter::ShowAd(w.engine(), c.zone);
        // The result below needs a show that is under way; without one the row would say nothing
        // about payment.
        ASSERT_TRUE(w.video.pending()) << c.line;
        log::clearHistory();
        w.video.finish(c.result);
        EXPECT_EQ(w.coins(), c.coins) << c.line;
        // A paid row logs the result and one line more, an unpaid row the result alone. The 100
        // coins count as true here and so give 2 lines, 0 gives 1.
        ASSERT_EQ(log::history().size(), c.coins ? 2u : 1u) << c.line;
        EXPECT_EQ(log::history().front().text, c.line);
        EXPECT_EQ(log::history().front().severity, c.severity);
        if (c.zone == VideoAdsAdapter::kVideoZone) {
            EXPECT_FALSE(VideoAdsAdapter::shared(w.engine()).isNative);
        }
    }
}

// Guards against a reward being decided by the latest request instead of by the ad that is
// playing.
TEST(VideoAdapter, AVideoZoneAdNeverPaysEvenIfARewardedRequestCameMeanwhile) {
    AdsWorld w;
    w.video.readyZones = {"video"};
    pendFreeCash(w);
    VideoAdsAdapter::ShowAd(w.engine(), "video");
    // While it plays, a rewarded request finds its zone empty and moves on.
    VideoAdsAdapter::ShowAd(w.engine(), "rewardedVideo");
    // The refused request must leave isNative false, because the ad still running belongs to the
    // video zone. Were it true at this point, finishing that ad could be taken for a rewarded
    // view.
    EXPECT_FALSE(VideoAdsAdapter::shared(w.engine()).isNative);
    w.video.finish(ShowResult::Finished);
    EXPECT_EQ(w.coins(), 0);
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
}

// No zone has been made ready. An empty zone name is accepted and appears in the warning as
// "default"; a named zone appears under its own name.
TEST(VideoAdapter, ShowingAZoneThatIsNotReadyWarns) {
    AdsWorld w;
    log::clearHistory();
    VideoAdsAdapter::ShowZone(w.engine(), "");
    VideoAdsAdapter::ShowZone(w.engine(), "rewardedVideo");
    EXPECT_TRUE(log::contains("Unable to show ad. The ad placement zone default is not ready."));
    EXPECT_TRUE(
        log::contains("Unable to show ad. The ad placement zone rewardedVideo is not ready."));
    EXPECT_FALSE(w.video.pending());
}

TEST(VideoAdapter, StartWaitsForTheSdkAndReportsTheTime) {
    AdsWorld w;
    EXPECT_EQ(w.video.testMode, false);
    w.seconds(1.0);
    EXPECT_FALSE(log::contains("ads service started in"));
    w.video.initialized = true;
    w.seconds(0.2);
    EXPECT_TRUE(log::contains("the VideoNetwork ads service started in 1.1 seconds"));
}

// An empty text is still a value in the optional, so it replaces the build's id. Leaving the
// optional unset would keep that id and start the network.
TEST(VideoAdapter, AnEmptyGameIdKeepsTheNetworkOff) {
    AdsWorld w(test::AdsWorldDef{.videoGameId = ""});
    EXPECT_FALSE(w.journal.has("Video.initialize"));
    EXPECT_TRUE(
        log::contains("VideoAdsAdapter: the VideoNetwork ads service needs a valid game id"));
}

// One flag drives both settings: false gives an unsupported SDK that is not initialized, true
// gives a supported one that is already running. Neither may be initialized, and each has its own
// log line.
TEST(VideoAdapter, AnUnsupportedOrStartedSdkIsLeftAlone) {
    for (bool supported : {false, true}) {
        AdsWorld w(test::AdsWorldDef{.videoSupported = supported, .videoInitialized = supported});
        EXPECT_FALSE(w.journal.has("Video.initialize")) << supported;
        EXPECT_TRUE(log::contains(supported ? "ads service is already started"
                                            : "ads service is not supported on this platform"));
    }
}

// Setting throwOn makes the fake raise when the named call is made. The adapters must catch that,
// since an exception escaping from the emit or the event call would fail the test. The first half
// leaves the request pending, and the second half relies on it to pay.
TEST(RewardSignals, SdkRaisingInsideACallbackIsLoggedAndPaysNothingExtra) {
    AdsWorld w;
    pendFreeCash(w);
    // The mediation SDK fails to load the next interstitial inside the closed event.
    w.journal.throwOn = "Mediation.loadInterstitial";
    log::clearHistory();
    w.mediation.interstitialAdClosed.emit();
    EXPECT_TRUE(
        log::contains("InterstitialAdClosedEvent: a handler failed: "
                      "Mediation.loadInterstitial raised"));
    EXPECT_EQ(w.coins(), 0);
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
    // The exchange SDK fails to load the next video after an approved reward: the
    // reward is paid once, the failure logged.
    w.journal.throwOn = "Exchange.loadRewardedVideo";
    ExchangeAdsAdapter::instance->onExchangeEventReceived("REWARDAPPROVEDINFO|10|coins");
    EXPECT_EQ(w.coins(), 100);
    EXPECT_TRUE(
        log::contains("ExchangeAdsAdapter: an event text failed: "
                      "Exchange.loadRewardedVideo raised"));
}

// Each row supplies the way its network reports a completed view, and the same steps then run
// against all of them, so the rule of one payment per request is held to equally.
TEST(RewardSignals, EveryNetworkPaysOncePerRequest) {
    struct Case {
        const char* network;
        std::function<void(AdsWorld&)> complete;
    };
    const Case cases[] = {
        {"DisplayNetwork",
         [](AdsWorld& w) {
             w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
         }},
        {"MediationNetwork",
         [](AdsWorld& w) {
             w.mediation.rewardedVideoAdRewarded.emit(MediationPlacement{"p", "r", 1});
         }},
        {"ExchangeNetwork",
         [](AdsWorld&) {
             ExchangeAdsAdapter::instance->onExchangeEventReceived("REWARDAPPROVEDINFO|10|coins");
         }},
        {"VideoNetwork",
         [](AdsWorld& w) {
             // Made ready inside the callback, so each completion starts and finishes an ad of its
             // own.
             w.video.readyZones = {"rewardedVideo"};
             VideoAdsAdapter::ShowAd(w.engine(), "rewardedVideo");
             w.video.finish(ShowResult::Finished);
         }},
    };
    for (const auto& c : cases) {
        AdsWorld w;
        // Starting from 250 shows that the reward is added to the total and does not replace it:
        // 250 + 100 = 350.
        w.prefs().setInt("TotalEarning", 250);
        c.complete(w);  // nothing pending: nothing paid
        EXPECT_EQ(w.coins(), 250) << c.network;
        w.loader().FreeCash();
        w.loader().FreeCash();  // two requests, one flag
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1) << c.network;
        // The first completion pays and clears the flag, the second finds nothing pending. A
        // second payment would show as 450.
        c.complete(w);
        c.complete(w);
        EXPECT_EQ(w.coins(), 350) << c.network;
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0) << c.network;
    }
}

// The granter is the component that pays and clears the flag. With it gone the adapter must log
// and carry on, and the flag has to stay set so that the player's request is not lost.
TEST(RewardSignals, ARewardWithNoGranterStaysPending) {
    AdsWorld w;
    pendFreeCash(w);
    auto& ads = game::AdsLoader::instance->gameObject();
    ads.removeComponent(*game::OnRewardedComplete::instance);
    // A frame passes so that the component is gone before the reward event arrives.
    w.frames(1);
    log::clearHistory();
    w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
    EXPECT_TRUE(log::contains("DisplayAdsAdapter: no OnRewardedComplete registered"));
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
}
