/*
 * Checks how the HUD settles a level and how it stops and restarts game time. Most tests set the
 * HUD's public flags or send a key, run one or more frames so that the HUD reacts, and then read
 * the stored preferences, the scene name or the time scale. A finished level stores its outcome
 * and leaves for the game-over scene, while pausing works through the time scale. The explanation
 * of the first hurdle also stops time and takes precedence over the pause flow.
 */
#include "PlayFixture.h"

#include "game/state/Scenes.h"
#include "platform/core/Engine.h"

using namespace platform;
using game::UIManager;

// Expertise 0 starts at 150 and loses 50 for each of the first two collisions, expertise 1 pays
// 200 or 150 after exactly one, and expertise 2 always 250. A count without a rule of its own pays
// the full amount, so 5 collisions at expertise 0 give 150. An unknown expertise gives no value,
// which is different from an earning of 0.
TEST(Hud, EarningsByExpertiseAndCollisions) {
    struct Case {
        int expert, collisions;
        std::optional<int> earning;
    };
    const Case cases[] = {{0, 0, 150}, {0, 1, 100},          {0, 2, 50},           {0, 5, 150},
                          {1, 1, 150}, {1, 0, 200},          {1, 2, 200},          {2, 0, 250},
                          {2, 7, 250}, {3, 0, std::nullopt}, {-1, 1, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(UIManager::earningFor(c.expert, c.collisions), c.earning)
            << c.expert << "/" << c.collisions;
}

namespace {
// TEST_F uses the fixture's name as the suite name, so deriving from PlayFixture lists these tests
// under their own name.
struct Outcome : test::PlayFixture {};
}  // namespace

TEST_F(Outcome, CompletionStoresTheOutcomeAndTheEarningAndLeaves) {
    expert(1);
    hud->downCollision = 1;
    hud->isComplete = true;
    world.frames(1);
    EXPECT_EQ(world.prefs().getText(game::keys::GameOver, ""), "LevelComplete");
    EXPECT_EQ(world.prefs().getInt(game::keys::Earning, 0), 150);
    EXPECT_EQ(world.scene().name(), game::scenes::GameOver);
}

TEST_F(Outcome, AFailureStoresACrashAndNoEarning) {
    // An earning left from an earlier level must not survive a crash. Reading with a default of -1
    // below tells a stored 0 from an entry that does not exist.
    world.prefs().setInt(game::keys::Earning, 200);
    hud->isFailed = true;
    world.frames(1);
    EXPECT_EQ(world.prefs().getText(game::keys::GameOver, ""), "Crash");
    EXPECT_EQ(world.prefs().getInt(game::keys::Earning, -1), 0);
    EXPECT_EQ(world.scene().name(), game::scenes::GameOver);
}

TEST_F(Outcome, BothFlagsAtOnceSettleNothingAndTheLevelStays) {
    hud->isComplete = true;
    hud->isFailed = true;
    // Several frames, so that a decision merely put off to the next frame would be noticed as
    // well.
    world.frames(5);
    EXPECT_EQ(world.prefs().getText(game::keys::GameOver, ""), "");
    EXPECT_EQ(world.scene().name(), "Rules");
}

TEST_F(Outcome, AnUnknownExpertiseCompletesWithoutWritingAnEarning) {
    expert(9);
    // With no earning defined for expertise 9 the entry is not touched: the old 42 stays, although
    // the outcome is stored and the level counts as complete.
    world.prefs().setInt(game::keys::Earning, 42);
    hud->isComplete = true;
    world.frames(1);
    EXPECT_EQ(world.prefs().getText(game::keys::GameOver, ""), "LevelComplete");
    EXPECT_EQ(world.prefs().getInt(game::keys::Earning, 0), 42);
}

// The back key pauses and resumes as the buttons do: the car must not drive on behind
// the panel, nor stay frozen once the key has closed it.
TEST_F(Outcome, TheBackKeyPausesAndResumesTheGame) {
    // Press and release both arrive before the frame runs, so a tap shorter than a frame must
    // still be recognised.
    world.engine().input().setKey(Key::Escape, true);
    world.engine().input().setKey(Key::Escape, false);
    world.frames(1);
    EXPECT_TRUE(hud->isPause);
    EXPECT_TRUE(hud->pausePanel->activeSelf());
    EXPECT_EQ(world.engine().time().timeScale, 0.0f);
    world.engine().input().setKey(Key::Escape, true);
    world.engine().input().setKey(Key::Escape, false);
    world.frames(1);
    EXPECT_FALSE(hud->isPause);
    EXPECT_FALSE(hud->pausePanel->activeSelf());
    EXPECT_EQ(world.engine().time().timeScale, 1.0f);
    // Opened through the button's method this time. The back key has to close the panel no matter
    // how it was opened.
    hud->OnPause();
    world.engine().input().setKey(Key::Escape, true);
    world.engine().input().setKey(Key::Escape, false);
    world.frames(1);
    EXPECT_FALSE(hud->pausePanel->activeSelf());
    EXPECT_EQ(world.engine().time().timeScale, 1.0f) << "after the pause button too";
}

TEST_F(Outcome, TheCounterTextsShowCountSlashAllowance) {
    auto live = world.scene().create("liveCollision");
    hud->liveCollision = live->add<ui::Text>();
    auto total = world.scene().create("totalCol");
    hud->totalCol = total->add<ui::Text>();
    hud->downCollision = 2;
    hud->totalColision = 3;
    // A cleared flag asks the HUD to write the texts again, and it sets the flag once it has. The
    // two labels read together as "2 / 3".
    hud->isCollision = false;
    world.frames(1);
    EXPECT_EQ(hud->liveCollision->text(), "2 /");
    EXPECT_EQ(hud->totalCol->text(), " 3");
    EXPECT_TRUE(hud->isCollision);
}

namespace {
// A complete key tap within one frame, so the next call is a new press and not a key held down.
void tap(test::TestWorld& world, Key key) {
    world.engine().input().setKey(key, true);
    world.engine().input().setKey(key, false);
    world.frames(1);
}
}  // namespace

TEST_F(Outcome, PAndTheGamepadsStartPressThePauseButton) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "Start" : "P");
        auto press = [&] {
            if (pad) {
                world.engine().input().setGamepadButton(GamepadButton::Start, true);
                world.engine().input().setGamepadButton(GamepadButton::Start, false);
                world.frames(1);
            } else {
                tap(world, Key::P);
            }
        };
        press();
        EXPECT_TRUE(hud->isPause);
        EXPECT_TRUE(hud->pausePanel->activeSelf());
        EXPECT_EQ(world.engine().time().timeScale, 0.0f);
        press();  // not a toggle: the panel stays, resume or the back key close it
        EXPECT_TRUE(hud->pausePanel->activeSelf());
        // Resuming brings back the running state, since both passes of the loop share one HUD.
        hud->OnResume();
        EXPECT_EQ(world.engine().time().timeScale, 1.0f);
    }
}

// The explanation of the first hurdle stops the game until its own button: the back
// key, the pause panel and resume all leave it on screen and the game stopped.
TEST_F(Outcome, TheHurdleExplanationHoldsGameTimeThroughThePauseFlow) {
    auto hurdle = world.scene().create("hurdle");
    hurdle->setTag("Hurdle");
    // No hint is stored in this world, so the contact shows the explanation instead of failing the
    // level.
    referee->onCollisionEnter(Contact{*hurdle, nullptr});
    ASSERT_TRUE(hud->hurdleHInt->activeSelf());
    const double stoppedAt = world.engine().time().time;
    // Runs 30 frames and compares the game time exactly with the moment of the stop. If time had
    // run for even one frame in between, the sum would differ, although the time scale might read
    // 0 again.
    auto stillStopped = [&](const char* after) {
        SCOPED_TRACE(after);
        world.frames(30);
        EXPECT_TRUE(hud->hurdleHInt->activeSelf());
        EXPECT_EQ(world.engine().time().timeScale, 0.0f);
        EXPECT_EQ(world.engine().time().time, stoppedAt);
    };
    tap(world, Key::Escape);
    stillStopped("the back key opened the panel");
    // Closing the panel normally sets the time scale back to 1. While the explanation is up it has
    // to stay at 0.
    tap(world, Key::Escape);
    stillStopped("the back key closed it");
    tap(world, Key::P);
    stillStopped("paused");
    hud->OnResume();
    EXPECT_FALSE(hud->pausePanel->activeSelf());
    stillStopped("resumed");
    hud->Hurdle();  // its own button: recorded, and the level starts again
    EXPECT_EQ(world.prefs().getInt(game::keys::HurdleHint, 0), 1);
    EXPECT_FALSE(hud->hurdleHInt->activeSelf());
}
