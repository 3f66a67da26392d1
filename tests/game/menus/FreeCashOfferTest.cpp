// The free-cash panel as the four screens use it.
#include "game/menus/FreeCashOffer.h"
#include "game/monetisation/AdsLoader.h"
#include "game/monetisation/AdsWorld.h"
#include "platform/core/Log.h"
#include "platform/ui/PunchScale.h"

#include <gtest/gtest.h>

using namespace platform;
using game::FreeCashOffer;
using test::AdsWorld;
using test::AdsWorldDef;

namespace {

// A screen controller's share of the offer, as the menu screens hold it.
struct MenuScreen {
    // Declared before offer because members are initialised in this order and offer's initialiser
    // takes this flag. Opening and closing the offer then changes it.
    bool isFreeCash = false;
    FreeCashOffer offer{FreeCashOffer::menuScreen(isFreeCash)};
};

// The panel starts hidden, so a later visible state proves that open ran. Its first child stands
// for the dialog, the object the tests look at for the pop-in through child(0).
std::shared_ptr<GameObject> makePanel(AdsWorld& w) {
    auto panel = w.engine().scene().create("freeCashPanel");
    w.engine().scene().create("dialog", panel.get());
    panel->setActive(false);
    return panel;
}

// Toasts are counted from the log history, so a test that expects an exact number clears the
// history just before the call it measures.
std::size_t toasts(std::string_view text) {
    return log::count("Toast: " + std::string(text));
}

}  // namespace

TEST(FreeCashOffer, OpenShowsThePanelSetsTheFlagAndPopsTheDialogIn) {
    AdsWorld w;
    MenuScreen screen;
    screen.offer.panel = makePanel(w);
    screen.offer.open();
    EXPECT_TRUE(screen.offer.panel->activeSelf());
    EXPECT_TRUE(screen.isFreeCash);
    auto* punch = screen.offer.panel->child(0).get<ui::PunchScale>();
    ASSERT_NE(punch, nullptr);
    EXPECT_TRUE(punch->running());
    // Just over a second is enough for the pop-in to finish, and it must leave the dialog at
    // exactly its normal scale.
    w.seconds(1.1);
    EXPECT_FALSE(punch->running());
    EXPECT_EQ(screen.offer.panel->child(0).transform().localScale(), glm::vec3(1.0f));

    // Closing without watching is a plain refusal: the 40 coins stay 40 and no reward is left
    // pending in FreeCash.
    w.prefs().setInt("TotalEarning", 40);
    screen.offer.close();
    EXPECT_FALSE(screen.offer.panel->activeSelf());
    EXPECT_FALSE(screen.isFreeCash);
    EXPECT_EQ(w.coins(), 40);
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0);
}

TEST(FreeCashOffer, OfflineWatchToastsTheScreensTextAndLeavesEverything) {
    struct Case {
        bool pauseMenu;
        const char* toast;
    };
    for (const Case c : {Case{false, "No Internet Connection"}, Case{true, "No Internet"}}) {
        AdsWorld w(AdsWorldDef{.offline = true});
        // Only the menu form is given this flag. The pause form has none, so there it keeps its
        // false throughout.
        bool flag = false;
        FreeCashOffer offer(c.pauseMenu ? FreeCashOffer::pauseMenu()
                                        : FreeCashOffer::menuScreen(flag));
        offer.panel = makePanel(w);
        offer.open();
        // Setting up the world and opening the panel may leave entries of their own; clearing both
        // records here means what follows belongs to watch alone.
        w.journal.clear();
        log::clearHistory();
        offer.watch(w.engine());
        EXPECT_EQ(toasts(c.toast), 1u) << c.toast;
        // Counting every toast as well rules out a second message beside the expected one.
        EXPECT_EQ(log::count("Toast:"), 1u) << c.toast;
        EXPECT_TRUE(offer.panel->activeSelf()) << c.toast;
        // In the menu case open set the flag and the offline watch must leave it true; in the
        // pause case it was never set.
        EXPECT_EQ(flag, !c.pauseMenu) << c.toast;
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0) << c.toast;
        EXPECT_TRUE(w.journal.calls.empty()) << c.toast;
    }
}

TEST(FreeCashOffer, OnlineWatchAsksForTheVideoClosesAndACompletionPaysOnce) {
    for (bool pauseMenu : {false, true}) {
        AdsWorld w;
        // A rewarded video is ready in the display network, so the watch can go straight to
        // showing it.
        w.display.rewardedLoaded = true;
        bool flag = false;
        FreeCashOffer offer(pauseMenu ? FreeCashOffer::pauseMenu()
                                      : FreeCashOffer::menuScreen(flag));
        offer.panel = makePanel(w);
        offer.open();
        // The balance is set after opening, so the later 2100 can only be these 2000 plus the 100
        // that the completed video pays.
        w.prefs().setInt("TotalEarning", 2000);
        offer.watch(w.engine());
        EXPECT_FALSE(offer.panel->activeSelf());
        EXPECT_FALSE(flag);
        // FreeCash at 1 marks a reward that is asked for but not yet paid; completion looks for it
        // and sets it back to 0.
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 1);
        EXPECT_EQ(w.prefs().getText("IsFreeCash", ""), "Yes");
        EXPECT_TRUE(w.journal.has("Display.showRewarded"));
        // The amount of 10 in the network's reward is not what the player gets: the balance rises
        // by the game's own 100.
        w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
        EXPECT_EQ(w.coins(), 2100);
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0);
        // A repeated completion finds nothing pending, so the balance stays at 2100 and is not
        // raised to 2200.
        w.display.rewarded.rewarded.emit(ads::Reward{"coins", 10});
        EXPECT_EQ(w.coins(), 2100);
    }
}

TEST(FreeCashOffer, TheWatchClosesThePanelWhenNoVideoOrNoAdsCome) {
    struct Case {
        const char* what;
        AdsWorldDef def;
        // The FreeCash value after the watch. With ads on but no video the request stays marked at
        // 1; with ads switched off it is never marked, and no toast appears either.
        int pending;
        std::size_t noVideoToasts;
    };
    const Case cases[] = {
        {"no network has a video", AdsWorldDef{}, 1, 1},
        {"ads switched off remotely", AdsWorldDef{.adsStatus = false}, 0, 0},
    };
    for (const auto& c : cases) {
        AdsWorld w(c.def);
        MenuScreen screen;
        screen.offer.panel = makePanel(w);
        screen.offer.open();
        log::clearHistory();
        screen.offer.watch(w.engine());
        // The panel closes in both cases, so the player is not left in front of an offer that
        // can't be met.
        EXPECT_FALSE(screen.offer.panel->activeSelf()) << c.what;
        EXPECT_FALSE(screen.isFreeCash) << c.what;
        EXPECT_EQ(w.prefs().getInt("FreeCash", 0), c.pending) << c.what;
        EXPECT_EQ(toasts("Sorry! No Video Available."), c.noVideoToasts) << c.what;
    }
}

TEST(FreeCashOffer, WithoutAnAdsLoaderTheWatchSaysSoAndStillCloses) {
    AdsWorld w;
    // Takes the loader away from a world that was built with one, to reach the branch where watch
    // finds none registered.
    game::AdsLoader::instance->gameObject().removeComponent(*game::AdsLoader::instance);
    w.frames(1);
    MenuScreen screen;
    screen.offer.panel = makePanel(w);
    screen.offer.open();
    log::clearHistory();
    screen.offer.watch(w.engine());
    EXPECT_TRUE(log::contains("FreeCashOffer: no AdsLoader registered"));
    EXPECT_FALSE(screen.offer.panel->activeSelf());
    // With nobody to play the video, no reward may be left pending, or a later, unrelated
    // completion could pay it.
    EXPECT_EQ(w.prefs().getInt("FreeCash", 0), 0);
}
