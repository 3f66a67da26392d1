// The result screen: what one visit settles, its back key, and how its writes
// reach the store.
#include "TestWorld.h"

#include "app/StoreSync.h"
#include "game/menus/BubbleFast.h"
#include "game/play/GameOver.h"
#include "game/play/ParkingRecord.h"
#include "game/state/Scenes.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <limits>

using namespace game;
using namespace platform;
using test::TestWorld;

namespace {

// balance comes last with a default, so most cases leave it out and expect 2000 plus the earning.
struct Stored {
    const char* outcome;
    int level;
    int unlocked;
    int earning;
    int balance = 2000;
};

// What the level left in the store.
void leave(TestWorld& w, const Stored& s) {
    // These values have to be in the store before the result scene starts, because the visit
    // settles them as soon as it runs.
    w.prefs().setText("GameOver", s.outcome);
    w.prefs().setInt("Level", s.level);
    w.prefs().setInt("UnlockedLevel", s.unlocked);
    w.prefs().setInt("Earning", s.earning);
    w.prefs().setInt("TotalEarning", s.balance);
}

// Call it only while the result scene is loaded; the reference is good for as long as that scene's
// object lives.
GameOver& resultOf(TestWorld& w) {
    return *w.find("gameOver")->get<GameOver>();
}

bool usable(const std::shared_ptr<GameObject>& button) {
    return button->get<ui::Button>()->interactable();
}
// The pulse belongs to a component of its own, so it can differ from usable: the last case of the
// first test wants a next button that can be pressed but stays still.
bool pulsing(const std::shared_ptr<GameObject>& button) {
    return button->get<BubbleFast>()->pulsing();
}

}  // namespace

TEST(Result, WhatOneVisitSettles) {
    // What the store, the texts and the buttons must hold once the visit has settled.
    struct Want {
        int unlocked;
        int completeImage;
        int balance;
        const char* earned;
        bool complete, crash, rate;
        bool nextUsable, nextPulsing, restartPulsing;
    };
    struct Case {
        const char* what;
        Stored stored;
        Want want;
    };
    // Completing the highest unlocked level opens the next, 5 to 6, while replaying level 3 leaves
    // 5 alone. Level 30 has no successor: the unlock stays at 30, CompleteImage becomes 1 and the
    // next button is off. A crash pays nothing, so the balance stays at 2000 and the restart
    // button pulses instead.
    const Case cases[] = {
        {"the highest level completed",
         {"LevelComplete", 5, 5, 150},
         {6, 0, 2150, "150 xp", true, false, true, true, true, false}},
        {"an earlier level replayed",
         {"LevelComplete", 3, 5, 200},
         {5, 0, 2200, "200 xp", true, false, true, true, true, false}},
        {"the last level",
         {"LevelComplete", 30, 30, 250},
         {30, 1, 2250, "250 xp", true, false, true, false, false, false}},
        {"the last level from a lower unlock",
         {"LevelComplete", 30, 29, 100},
         {30, 1, 2100, "100 xp", true, false, true, false, false, false}},
        {"a crash",
         {"Crash", 5, 5, 150},
         {5, 0, 2000, "0 xp", false, true, false, false, false, true}},
        {"an outcome of nowhere",
         {"", 5, 5, 50},
         {5, 0, 2050, "50 xp", false, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        leave(w, c.stored);
        w.start(scenes::GameOver);
        w.frames(1);
        w.seconds(3.0);  // the earning's count-up and the coins' flight end
        GameOver& r = resultOf(w);
        EXPECT_EQ(w.prefs().getInt("UnlockedLevel", 0), c.want.unlocked);
        EXPECT_EQ(w.prefs().getInt("CompleteImage", 0), c.want.completeImage);
        EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), c.want.balance);
        EXPECT_EQ(r.totalEarningTxt->text(), c.want.earned);
        EXPECT_EQ(r.balance->text(), std::to_string(c.want.balance) + " xp");
        EXPECT_EQ(r.levelComplete->activeSelf(), c.want.complete);
        EXPECT_EQ(r.crash->activeSelf(), c.want.crash);
        EXPECT_EQ(r.rateUsPanel->activeSelf(), c.want.rate);
        EXPECT_EQ(r.isRate, c.want.rate);
        EXPECT_EQ(w.services().sleepTimeout(), services::SleepTimeout::NeverSleep);
        EXPECT_EQ(usable(r.nextButton), c.want.nextUsable);
        EXPECT_EQ(pulsing(r.nextButton), c.want.nextPulsing);
        EXPECT_EQ(pulsing(r.restart), c.want.restartPulsing);
        if (c.want.crash) {
            // The fallback of -1 tells a stored 0 from a missing key: a crash wipes the earning in
            // the store as well as on the screen.
            EXPECT_EQ(w.prefs().getInt("Earning", -1), 0);
        }
        // Once per visit: more frames pay nothing more.
        w.frames(30);
        EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), c.want.balance);
    }
}

TEST(Result, TheBackKeyClosesTheRatingFirstThenLeavesWithoutAnAd) {
    TestWorld w;
    // A completed level, because that outcome opens the rating panel the first press has to close.
    leave(w, {"LevelComplete", 2, 2, 100});
    w.start(scenes::GameOver);
    w.frames(1);
    w.key(Key::Escape);
    EXPECT_FALSE(resultOf(w).isRate);
    EXPECT_FALSE(resultOf(w).rateUsPanel->activeSelf());
    // The first press must not start leaving as well, so the loading display is still hidden.
    EXPECT_FALSE(resultOf(w).loading->activeSelf());
    // Cleared here so that the count below covers only the way out.
    log::clearHistory();
    w.key(Key::Escape);
    EXPECT_TRUE(w.runUntilScene(scenes::LevelSelection));
    EXPECT_EQ(log::count("no ad placement"), 0u) << "no placement asked for on this way";
}

TEST(Result, RatingOpensThisAppsStorePage) {
    TestWorld w;
    leave(w, {"LevelComplete", 2, 2, 100});
    w.start(scenes::GameOver);
    w.frames(1);
    ASSERT_TRUE(w.press("RateUsFun"));
    // Closes the rating by its own button, so a single Escape leaves, where the test above needs
    // two.
    ASSERT_TRUE(w.press("OnRateOff"));
    EXPECT_FALSE(resultOf(w).isRate);
    w.key(Key::Escape);
    EXPECT_TRUE(w.runUntilScene(scenes::LevelSelection)) << "rating closed: back leaves at once";
}

TEST(Result, TheCrashSaysWhatEndedTheLevel) {
    // The count matters only for collisions, where 1 gets a sentence of its own; the hurdle's
    // sentence ignores the 2 passed with it.
    EXPECT_EQ(GameOver::crashSentence("Collisions", 3),
              "3 collisions: the allowance of this expertise is used up.");
    EXPECT_EQ(GameOver::crashSentence("Collisions", 1),
              "One collision was all this expertise allows.");
    EXPECT_EQ(GameOver::crashSentence("Hurdle", 2),
              "A moving hurdle caught the car. Wait for your gap.");
    EXPECT_EQ(GameOver::crashSentence("", 3), "The level is over.");

    TestWorld w;
    leave(w, {"Crash", 4, 4, 0});
    w.prefs().setInt("Expert", 1);
    // "Collisions" is used twice: here as the value naming the cause, below as the key of the
    // count. The count of 2 matches the allowance of expertise 1.
    w.prefs().setText("CrashCause", "Collisions");
    w.prefs().setInt("Collisions", 2);
    w.start(scenes::GameOver);
    w.frames(1);
    EXPECT_EQ(resultOf(w).crashReason->text(),
              "2 collisions: the allowance of this expertise is used up.");
    EXPECT_EQ(resultOf(w).collisions->text(), "2 collisions");
}

// Sums stop at the largest int, since going past it is undefined in C++: kMax - 100 plus 250 would
// overshoot by 150 and settles at kMax.
TEST(Result, ABalanceAtTheTopStopsThereAndBadStoredFiguresAreClamped) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        Stored stored;
        int balance;
        int unlocked;
        const char* errorLine;
    };
    // Negative figures count as 0, so an earning of -50 leaves 2000 and a balance of -300 becomes
    // 0 + 100. Completing level 40 unlocks no further than 30, and completing level 0 unlocks
    // level 1.
    const Case cases[] = {
        {"near the limit",
         {"LevelComplete", 3, 5, 250, kMax - 100},
         kMax,
         5,
         "passes the largest balance"},
        {"earning itself near the limit",
         {"LevelComplete", 3, 5, kMax - 5, 10},
         kMax,
         5,
         "passes the largest balance"},
        {"a negative earning", {"LevelComplete", 3, 5, -50, 2000}, 2000, 5, "\"Earning\" is -50"},
        {"a negative balance",
         {"LevelComplete", 3, 5, 100, -300},
         100,
         5,
         "\"TotalEarning\" is -300"},
        {"a level past the last", {"LevelComplete", 40, 40, 100, 0}, 100, 30, "unlocking up to 30"},
        {"level 0", {"LevelComplete", 0, 0, 100, 0}, 100, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        leave(w, c.stored);
        log::clearHistory();
        w.start(scenes::GameOver);
        // Two frames are enough because only stored values are read; the count-up on the screen
        // may still be running.
        w.frames(2);
        EXPECT_EQ(w.prefs().getInt("TotalEarning", 0), c.balance);
        EXPECT_EQ(w.prefs().getInt("UnlockedLevel", 0), c.unlocked);
        if (*c.errorLine) {
            // Exactly one line, although two frames have run.
            EXPECT_EQ(log::count(c.errorLine), 1u);
        }
    }
}

TEST(Result, OneVisitsWritesReachTheFileTogether) {
    // The file after each frame, read through a connection of its own, holds what a kill
    // at that moment would leave: a kill loses nothing committed. (A copy of the files
    // could catch the checkpointer between its writes.)
    TestWorld w;
    app::StoreSync sync(w.prefs(), w.ui().toasts());  // each frame's writes committed at its end
    // Registered before the first frame, so that the starting values are committed too.
    w.engine().addSystem(sync);
    leave(w, {"LevelComplete", 7, 7, 150});
    w.prefs().setInt("Vehicle", 2);
    w.prefs().setFloat("ParkOffset", 14.0f);
    w.prefs().setFloat("ParkAngle", 2.5f);
    w.start(scenes::Splash);
    // Brings what leave wrote into the file before the result screen adds its own writes.
    w.frames(1);
    w.engine().scenes().load(scenes::GameOver);
    // Opens the file anew for every look, so it reads what was committed and not what the running
    // store still holds in memory.
    const auto snapshot = [&](int) {
        return std::make_unique<store::PreferenceStore>(
            store::PreferenceStoreDef{.path = w.folder() / "prefs.sqlite"});
    };
    // Headless frames take microseconds; the store may hold a frame's writes back while
    // the scene change's checkpoint runs (a few milliseconds), so frames are given the
    // time real ones take.
    int sawBefore = 0, sawAfter = 0;
    // Ends after three frames that show the payment, or after 300 frames if it does not arrive.
    for (int frame = 0; frame < 300 && sawAfter < 3; ++frame) {
        w.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto copy = snapshot(frame);
        // The balance goes from 2000 to 2150, the unlock from 7 to 8, and the best figures appear
        // under level 7 and vehicle 2. The floats can be compared exactly, as 14 and 2.5 have
        // exact binary forms.
        const bool paid = copy->getInt("TotalEarning", 0) == 2150;
        const bool unlocked = copy->getInt("UnlockedLevel", 0) == 8;
        const bool best = copy->getFloat("BestOffset7_2", 0.0f) == 14.0f &&
                          copy->getFloat("BestAngle7_2", 0.0f) == 2.5f;
        // All three or none: a mix would mean that a kill at this frame could keep the money and
        // lose the unlock or the record.
        EXPECT_TRUE(paid == unlocked && unlocked == best) << "frame " << frame;
        (paid ? sawAfter : sawBefore)++;
    }
    // Without this, a run in which nothing was ever paid would pass, since three times false is
    // equal too.
    EXPECT_GT(sawAfter, 0);
}

TEST(Result, TheBadgeSaysWhichFigureThisRunBeat) {
    struct Case {
        float bestOffset, bestAngle;  // stored before a run of 14 cm and 2.5°
        bool shown;
        const char* says;
    };
    // Smaller is better for both figures. Against 10 cm and 4° only the angle of 2.5° wins,
    // against 20 cm and 1° only the offset of 14 cm does, and against 10 cm and 1° neither does,
    // so the badge stays hidden.
    const Case cases[] = {
        {0, 0, true, "NEW BEST"},     {20, 4, true, "NEW BEST"}, {10, 4, true, "STRAIGHTEST YET"},
        {20, 1, true, "CLOSEST YET"}, {10, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bestOffset) + " cm, " + std::to_string(c.bestAngle));
        TestWorld w;
        leave(w, {"LevelComplete", 7, 7, 150});
        w.prefs().setInt("Vehicle", 2);
        w.prefs().setFloat("ParkOffset", 14.0f);
        w.prefs().setFloat("ParkAngle", 2.5f);
        // A 0 in the table means no earlier best: the key is left out of the store, and the run
        // then counts as a record.
        if (c.bestOffset > 0) w.prefs().setFloat("BestOffset7_2", c.bestOffset);
        if (c.bestAngle > 0) w.prefs().setFloat("BestAngle7_2", c.bestAngle);
        w.start(scenes::GameOver);
        w.frames(1);
        GameOver& r = resultOf(w);
        EXPECT_EQ(r.newBest->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(r.newBestText->text(), c.says);
        }
    }
}

TEST(ParkingRecord, KeepsTheBestOfEachFigurePerLevelAndVehicle) {
    struct Case {
        const char* what;
        float offset, angle;          // of this run
        float bestOffset, bestAngle;  // stored before
        float wantOffset, wantAngle;  // stored after
        bool newOffset, newAngle;
    };
    // The two figures are kept apart: 10 and 6 against a best of 20 and 4 leaves 10 and 4, a pair
    // no single run achieved. Equalling a best is not a new one.
    const Case cases[] = {
        {"the first run", 20, 4, 0, 0, 20, 4, true, true},
        {"better in both", 10, 2, 20, 4, 10, 2, true, true},
        {"closer but more askew", 10, 6, 20, 4, 10, 4, true, false},
        {"worse in both", 30, 8, 20, 4, 20, 4, false, false},
        {"as good as the best", 20, 4, 20, 4, 20, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.prefs().setFloat("ParkOffset", c.offset);
        w.prefs().setFloat("ParkAngle", c.angle);
        if (c.bestOffset > 0) w.prefs().setFloat("BestOffset4_1", c.bestOffset);
        if (c.bestAngle > 0) w.prefs().setFloat("BestAngle4_1", c.bestAngle);
        w.start(scenes::Splash);
        // The run's figures come from ParkOffset and ParkAngle in the store; level 4 and vehicle 1
        // only choose the keys ending in 4_1.
        const ParkingFigures f = ParkingRecord::settle(w.prefs(), 4, 1);
        EXPECT_TRUE(f.measured);
        EXPECT_EQ(f.bestOffset, c.wantOffset);
        EXPECT_EQ(f.bestAngle, c.wantAngle);
        EXPECT_EQ(f.newBestOffset, c.newOffset);
        EXPECT_EQ(f.newBestAngle, c.newAngle);
        EXPECT_EQ(w.prefs().getFloat("BestOffset4_1", 0), c.wantOffset);
        EXPECT_EQ(w.prefs().getFloat("BestAngle4_1", 0), c.wantAngle);
        EXPECT_EQ(w.prefs().getFloat("BestOffset4_2", 0), 0.0f) << "other vehicles untouched";
    }
}

TEST(ParkingRecord, NothingMeasuredNoPlaceToKeepItOrFiguresOutOfRange) {
    TestWorld w;
    w.start(scenes::Splash);
    EXPECT_FALSE(ParkingRecord::settle(w.prefs(), 4, 1).measured);
    // The fallback of -1 would be replaced by any stored value, even 0.
    EXPECT_EQ(w.prefs().getFloat("BestOffset4_1", -1), -1.0f) << "nothing written";

    w.prefs().setFloat("ParkOffset", 12.0f);
    w.prefs().setFloat("ParkAngle", 1.0f);
    log::clearHistory();
    // Each pair has one number just outside levels 1 to 30 or vehicles 0 to 8. The run still
    // counts as measured, but there is no key for its best, so each call logs one line.
    for (auto [level, vehicle] :
         {std::pair{0, 1}, std::pair{31, 1}, std::pair{4, 9}, std::pair{4, -1}})
        EXPECT_TRUE(ParkingRecord::settle(w.prefs(), level, vehicle).measured);
    EXPECT_EQ(log::count("ParkingRecord: no best figures"), 4u);

    // Both figures are out of range and are pulled to the nearest limit, -5 to 0 and 270 to 90,
    // with one log line each.
    w.prefs().setFloat("ParkOffset", -5.0f);
    w.prefs().setFloat("ParkAngle", 270.0f);
    log::clearHistory();
    const ParkingFigures f = ParkingRecord::settle(w.prefs(), 4, 1);
    EXPECT_EQ(f.offset, 0.0f);
    EXPECT_EQ(f.angle, 90.0f);
    EXPECT_EQ(log::count("outside 0.."), 2u);
}
