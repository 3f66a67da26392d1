// Which network each placement asks, call after call, and what the rotation
// does when ads are off, off a phone, or a network call fails.
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using game::AdsLoader;
using test::AdsWorld;

namespace {

// These have to equal the fakes' journal entries letter by letter, the video zone names included,
// because the tests compare them with shows().
constexpr const char* D = "Display.showInterstitial";
constexpr const char* E = "Exchange.showInterstitial";
constexpr const char* M = "Mediation.showInterstitial";
constexpr const char* V = "Video.show video";
constexpr const char* Dr = "Display.showRewarded";
constexpr const char* Er = "Exchange.showRewarded";
constexpr const char* Mr = "Mediation.showRewarded";
constexpr const char* Vr = "Video.show rewardedVideo";

// Ties a placement's name, as given to AdsLoader::call(), to the counter it moves and the ads it
// shows.
struct RotationCase {
    const char* placement;
    int AdsLoader::*counter;
    std::vector<std::string> shows;  // five calls
};

// Every rotation has four turns, and the fifth entry repeats the first to show the wrap. Main menu
// gives the exchange network two turns in a row and video none.
const RotationCase kRotations[] = {
    {"MainMenu_Ads", &AdsLoader::mainMenuCounter, {D, E, E, M, D}},
    {"PauseMenuAds", &AdsLoader::pauseCounter, {D, E, M, V, D}},
    {"Pause_RestartAds", &AdsLoader::pauseRestartCounter, {Dr, Er, Vr, Mr, Dr}},
    {"Pause_HomeAds", &AdsLoader::pauseHomeCounter, {D, M, E, V, D}},
    {"GameOver_HomeAds", &AdsLoader::GOhomeCounter, {D, E, M, V, D}},
    {"GameOver_NextAds", &AdsLoader::GONextCounter, {D, V, E, M, D}},
    {"GameOver_RestartAds", &AdsLoader::GOrestartCounter, {Vr, Dr, Mr, Er, Vr}},
};

}  // namespace

TEST(AdsRotation, FiveCallsOfEachPlacementAskItsNetworksInOrder) {
    for (const auto& c : kRotations) {
        AdsWorld w;
        // With every network ready, the one asked first shows its ad and no fallback sets in, so
        // the shows are exactly the rotation.
        w.allReady();
        w.journal.clear();
        std::vector<int> counters;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(w.loader().call(c.placement)) << c.placement;
            counters.push_back(w.loader().*c.counter);
        }
        EXPECT_EQ(w.journal.shows(), c.shows) << c.placement;
        // The counter holds the next turn: after the calls on turns 0, 1, 2, 3 and 0 it reads 1,
        // 2, 3, 0 and 1.
        EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 0, 1})) << c.placement;
    }
}

TEST(AdsRotation, MainMenuNeverReachesTheVideoNetwork) {
    AdsWorld w;
    w.allReady();
    w.journal.clear();
    // Twelve calls are three full rounds.
    for (int i = 0; i < 12; ++i)
        w.loader().MainMenu_Ads();
    // Looks at the whole journal and not only at the shows, so even a readiness check of the video
    // network would fail the test.
    for (const auto& call : w.journal.calls)
        EXPECT_EQ(call.rfind("Video.", 0), std::string::npos) << call;
}

TEST(AdsRotation, PlacementsKeepTheirOwnCounters) {
    AdsWorld w;
    w.allReady();
    // Three calls leave pauseCounter at 3, the video turn. If the placements shared a counter,
    // Pause_HomeAds would show video here instead of starting at display.
    for (int i = 0; i < 3; ++i)
        w.loader().PauseMenuAds();
    w.journal.clear();
    w.loader().Pause_HomeAds();
    EXPECT_EQ(w.journal.shows(), (std::vector<std::string>{D}));
    EXPECT_EQ(w.loader().pauseCounter, 3);
    EXPECT_EQ(w.loader().pauseHomeCounter, 1);
}

TEST(AdsRotation, AdsStatusFalseSilencesEveryPlacementAndWritesNothing) {
    AdsWorld w(test::AdsWorldDef{.adsStatus = false});
    w.allReady();
    // A value that neither a free-cash nor a restart request writes, so an overwrite with "Yes" or
    // "No" would be noticed below.
    w.prefs().setText("IsFreeCash", "Maybe");
    w.journal.clear();
    for (const auto& c : kRotations) {
        w.loader().call(c.placement);
        // A silenced call does not use up a turn, unlike a call off a phone.
        EXPECT_EQ(w.loader().*c.counter, 0) << c.placement;
    }
    w.loader().FreeCash();
    EXPECT_TRUE(w.journal.calls.empty());
    EXPECT_EQ(w.prefs().getText("IsFreeCash", ""), "Maybe");
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0);
    // The banner does not listen to the switch.
    w.loader().call("ShowBanner_Top");
    EXPECT_TRUE(w.journal.has("Display.showBanner"));
}

TEST(AdsRotation, OffAPhoneNothingReachesANetworkButCountersMove) {
    AdsWorld w(test::AdsWorldDef{.platform = platform::services::Platform::Linux});
    w.allReady();
    // Set to the opposite of what the restart placements write, so that the "No" below has to come
    // from them.
    w.prefs().setText("IsFreeCash", "Yes");
    w.journal.clear();
    for (const auto& c : kRotations) {
        w.loader().call(c.placement);
        EXPECT_EQ(w.loader().*c.counter, 1) << c.placement;
    }
    EXPECT_EQ(w.prefs().getText("IsFreeCash", ""), "No");  // the restart placements still write
    w.loader().FreeCash();
    // The reward is marked as pending even though no network was asked for a video.
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
    for (const char* op : {"ShowBanner", "HideBanner", "ShowBanner_Top", "ShowBanner_Center",
                           "ShowExchangeBanner", "ShowVideoRewarded", "ShowMediationInterstitial"})
        w.loader().call(op);
    EXPECT_TRUE(w.journal.calls.empty());
}

TEST(AdsRotation, AnErrorInTheNetworkCallLeavesTheCounterAsItWas) {
    struct Case {
        int start;
        const char* raising;
    };
    // GameOver_HomeAds: 0 asks the display network, 3 the video network.
    for (const Case c : {Case{0, "Display.isInterstitialLoaded"}, Case{3, "Video.isReady video"}}) {
        AdsWorld w;
        w.allReady();
        // Start 0 raises in the display network's check. Start 3 raises in the video network's,
        // where a counter moved too early would already have wrapped to 0.
        w.loader().GOhomeCounter = c.start;
        w.journal.throwOn = c.raising;
        platform::log::clearHistory();
        w.loader().GameOver_HomeAds();
        EXPECT_EQ(w.loader().GOhomeCounter, c.start) << c.raising;
        EXPECT_TRUE(platform::log::contains(
            "AdsLoader: GameOver_HomeAds failed: " + std::string(c.raising) + " raised"));
        // Without this the call would raise again. Now the same turn is repeated and succeeds,
        // taking the counter from 0 to 1 or from 3 to 0.
        w.journal.throwOn.clear();
        w.loader().GameOver_HomeAds();
        EXPECT_EQ(w.loader().GOhomeCounter, c.start == 3 ? 0 : c.start + 1);
    }
}

TEST(AdsRotation, ACounterOutsideItsRangeStartsOverInsteadOfReadingPastTheTable) {
    AdsWorld w;
    w.allReady();
    w.loader().GONextCounter = 7;
    w.journal.clear();
    w.loader().GameOver_NextAds();
    // 7 is treated as turn 0, so display shows and the counter becomes 1. Taking the remainder by
    // four would give turn 3 instead, which shows mediation and leaves 0.
    EXPECT_EQ(w.journal.shows(), (std::vector<std::string>{D}));
    EXPECT_EQ(w.loader().GONextCounter, 1);
    EXPECT_TRUE(platform::log::contains("GameOver_NextAds counter was 7"));
}
