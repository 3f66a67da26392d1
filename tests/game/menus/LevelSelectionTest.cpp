// The level selection: which buttons open, which one is selected and pulses, and
// its back key, which looks at the last garage's notice.
#include "TestWorld.h"

#include "game/menus/LevelSelection.h"
#include "game/menus/VehicleSelection.h"
#include "game/state/Scenes.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace game;
using namespace platform;
using test::TestWorld;

namespace {

// Looks the component up by object name on each call, so it can be used only while the level
// selection is the current scene.
LevelSelection& screenOf(TestWorld& w) {
    return *w.find("levelSelection")->get<LevelSelection>();
}

// What a level's button shows: "locked", "open", "done", with "*" when selected
// and pulsing (a selection without the pulse, or the reverse, shows as "?").
std::string look(const LevelSelection& s, int level) {
    // Several markers could be on together, so the order below decides: the lock wins over done,
    // and done over open.
    const auto on = [&](LevelSelection::Marker m) { return s.marker(level, m)->activeSelf(); };
    std::string out = on(LevelSelection::Lock)        ? "locked"
                      : on(LevelSelection::Completed) ? "done"
                      : on(LevelSelection::Open)      ? "open"
                                                      : "none";
    // A "!" is added when lock and button disagree, such as a locked level that still takes
    // presses, so a plain word also vouches for the button. Levels count from 1 and the holder
    // from 0, hence the level - 1.
    if (!on(LevelSelection::Lock) !=
        s.levelsHolder[static_cast<std::size_t>(level - 1)]->interactable())
        out += "!";
    const bool selected = on(LevelSelection::Highlight), pulsing = s.pulsing(level);
    if (selected && pulsing) out += "*";
    if (selected != pulsing) out += "?";
    return out;
}

// Both ends are included: from 2 to 4 gives three words, such as "locked locked locked".
std::string looks(const LevelSelection& s, int from, int to) {
    std::string out;
    for (int n = from; n <= to; ++n) {
        // Two appends: a literal plus a temporary trips GCC 12's false -Wrestrict at -O3.
        if (n > from) out += ' ';
        out += look(s, n);
    }
    return out;
}

}  // namespace

TEST(LevelSelection, AFirstVisitOpensLevelOneAndShowsTheHand) {
    TestWorld w;
    w.start(scenes::LevelSelection);
    w.frames(1);
    // Nothing was stored beforehand, so the 1 read here was written by the screen itself.
    EXPECT_EQ(w.prefs().getInt("UnlockedLevel", 0), 1);
    EXPECT_EQ(w.services().sleepTimeout(), services::SleepTimeout::NeverSleep);
    const LevelSelection& s = screenOf(w);
    EXPECT_EQ(look(s, 1), "open*");
    EXPECT_EQ(looks(s, 2, 4), "locked locked locked");
    EXPECT_EQ(look(s, 30), "locked");
    EXPECT_TRUE(w.find("hand")->activeSelf());
    EXPECT_FALSE(w.press("LoadLevel", 2)) << "a locked level takes no press";

    ASSERT_TRUE(w.press("OnHand"));
    EXPECT_EQ(w.prefs().getInt("Hand", 0), 1);
    EXPECT_FALSE(w.find("hand")->activeSelf());
    // No level was picked by hand, so playing takes the one selected at the start, level 1, and
    // stores it for the drive.
    ASSERT_TRUE(w.press("LoadPlay"));
    EXPECT_EQ(w.prefs().getInt("Level", 0), 1);
    EXPECT_TRUE(w.find("loading")->activeSelf());
    EXPECT_TRUE(w.runUntilScene(scenes::GamePlay));
}

TEST(LevelSelection, CompletedLevelsAreMarkedAndThePickMovesTheHighlightWithThePulse) {
    TestWorld w;
    // With 5 as the highest unlocked level, 1 to 4 count as completed, 5 is open and selected, and
    // 6 is still locked.
    w.prefs().setInt("UnlockedLevel", 5);
    w.prefs().setInt("Hand", 1);
    w.start(scenes::LevelSelection);
    w.frames(1);
    LevelSelection& s = screenOf(w);
    EXPECT_EQ(looks(s, 1, 6), "done done done done open* locked");
    EXPECT_FALSE(w.find("hand")->activeSelf());
    EXPECT_EQ(s.levelNumber, 5);

    // The star moves from 5 to 2 with no frame in between, so the press itself must update both
    // buttons. Level 5 falls back to "open" and not to "done".
    ASSERT_TRUE(w.press("LoadLevel", 2));
    EXPECT_EQ(looks(s, 1, 6), "done done* done done open locked");
    ASSERT_TRUE(w.press("LoadPlay"));
    EXPECT_EQ(w.prefs().getInt("Level", 0), 2);
}

TEST(LevelSelection, AfterTheLastLevelEveryButtonShowsDone) {
    TestWorld w;
    // Level 30 has no successor whose unlocking could show that it is completed, so a separate
    // stored value, CompleteImage, says so.
    w.prefs().setInt("UnlockedLevel", 30);
    w.start(scenes::LevelSelection);
    w.frames(1);
    EXPECT_EQ(look(screenOf(w), 30), "open*") << "not completed yet";
    w.prefs().setInt("CompleteImage", 1);
    w.frames(1);
    EXPECT_EQ(look(screenOf(w), 30), "done*");
    EXPECT_EQ(look(screenOf(w), 29), "done");
}

TEST(LevelSelection, AnUnlockedLevelOutsideTheGameOpensWhatExistsWithOneErrorLine) {
    struct Case {
        int stored;
        int opened;
    };
    // Values above the range open level 30 and values below it open level 1; 31 is the nearest one
    // that is too high.
    for (const Case c : {Case{31, 30}, Case{99, 30}, Case{-3, 1}}) {
        SCOPED_TRACE(c.stored);
        TestWorld w;
        w.prefs().setInt("UnlockedLevel", c.stored);
        // Cleared before the start, since the error line is expected while the screen comes up.
        log::clearHistory();
        w.start(scenes::LevelSelection);
        // Several frames pass so that a message repeated on each update would be counted more than
        // once.
        w.frames(3);
        const LevelSelection& s = screenOf(w);
        EXPECT_EQ(s.unlockLevelNum, c.opened);
        EXPECT_EQ(look(s, c.opened), "open*");
        // Level 30 is the last, so there is a next button to check only when the opened level is
        // lower.
        if (c.opened < 30) {
            EXPECT_EQ(look(s, c.opened + 1), "locked");
        }
        EXPECT_EQ(log::count("\"UnlockedLevel\" is " + std::to_string(c.stored)), 1u);
        EXPECT_EQ(w.prefs().getInt("UnlockedLevel", 0), c.stored) << "only read";
    }
}

TEST(LevelSelection, TheBackKeyWaitsForTheLastGaragesNoticeAndClosesTheOfferFirst) {
    struct Case {
        bool notice, offer;
        const char* scene;
        bool offerAfter;
    };
    // The notice belongs to the garage and the offer to this screen. Neither open, the key goes
    // back to the garage; a notice left open there blocks the key here, even from closing the
    // offer.
    const Case cases[] = {{false, false, "CarSelection", false},
                          {false, true, "LevelSelection", false},
                          {true, false, "LevelSelection", false},
                          {true, true, "LevelSelection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notice ? "notice " : "") + (c.offer ? "offer" : ""));
        TestWorld w;
        w.start(scenes::CarSelection);
        w.frames(1);
        if (c.notice) VehicleSelection::instance->UnlockVehicle();  // vehicle 0: the notice
        // The first vehicle is owned from the start, so Play is accepted and leads on to the level
        // selection.
        VehicleSelection::instance->Play();  // left with the notice open: only a call can

        ASSERT_TRUE(w.runUntilScene(scenes::LevelSelection));
        w.frames(1);
        EXPECT_EQ(VehicleSelection::instance->isInsuff, c.notice) << "kept after its scene went";
        if (c.offer) screenOf(w).OnFreeCashPanel();
        w.key(Key::Escape);
        // Long enough for a scene change to complete in the case that leaves, and to show that
        // none happens in the others.
        w.frames(40);
        EXPECT_EQ(w.scene().name(), c.scene);
        if (w.scene().name() == scenes::LevelSelection) {
            EXPECT_EQ(screenOf(w).isFreeCash, c.offerAfter);
            EXPECT_EQ(w.find("freeCashPanel")->activeSelf(), c.offerAfter);
            // Only the key looks at the notice, so a player whom it holds up still has a way out.
            ASSERT_TRUE(w.press("BackButton")) << "the on-screen back control still works";
            EXPECT_TRUE(w.runUntilScene(scenes::CarSelection));
        }
    }
}

TEST(LevelSelection, TheCoinsFollowTheBalanceWithinAFrame) {
    TestWorld w;
    w.prefs().setInt("TotalEarning", 2000);
    w.start(scenes::LevelSelection);
    w.frames(1);
    EXPECT_EQ(w.find("totalCoin")->get<ui::Text>()->text(), "2000 xp");
    // The balance changes while the screen is up, so the text must be refreshed by an update and
    // not just set at the start.
    w.prefs().setInt("TotalEarning", 2100);
    w.frames(1);
    EXPECT_EQ(w.find("totalCoin")->get<ui::Text>()->text(), "2100 xp");
}
