// The pause menu over a running level: every slider, mode and expertise in force
// at once, save and cancel, the coins, the free-cash pop-up, the more-games links.
#include "LevelSettingsFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/AppServices.h"
#include "platform/services/RecordingLauncher.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toasts.h"
#include "platform/vehicle/DriverInput.h"

using namespace platform;
namespace keys = game::keys;
using vehicle::MobileControlMode;

namespace {

// A level after its first start: stored 250 m, 100 %, tilt 2, arrows 3, gravity
// 5, music 0.5, arrow buttons. The pause panel is open.
struct PauseMenu : ::testing::Test, test::LevelSettings {
    // The first start and the first opening may write defaults. Clearing afterwards leaves each
    // test with only the writes it causes itself.
    void SetUp() override {
        start();
        open();
        writes.clear();
    }
    std::string text(std::string_view name) { return world.find(name)->get<ui::Text>()->text(); }
};

// One row for each slider: the value stored at the outset, a different one to move to, and a
// function that reads the result where the game uses it rather than from the slider. The rows
// exist before a level does, so the function receives the fixture as an argument.
struct SliderCase {
    const char* slider;
    std::string_view key;
    float stored, moved;
    std::function<float(test::LevelSettings&)> effect;
};

std::vector<SliderCase> sliderCases() {
    using L = test::LevelSettings;
    return {
        {"musicValue", keys::MusicChange, 0.5f, 0.8f,
         [](L& l) { return l.hud->musicSource->volume(); }},
        {"ViewDistance", keys::DistanceChange, 250, 290,
         [](L& l) { return l.camera().farClipDistance(); }},
        {"Dashboardsize", keys::DashBoardChange, 1.0f, 1.2f,
         [](L& l) {
             // Every button alike, or a value no case expects.
             const float first = l.buttonScale(0);
             for (std::size_t i = 0; i < l.pause().widgets.ControlBtns.size(); ++i) {
                 const glm::vec3 s = l.pause().widgets.ControlBtns[i]->transform().localScale();
                 // Comparing with a vector of three equal numbers also catches a button stretched
                 // along one axis.
                 if (s != glm::vec3(first)) return -1.0f;
             }
             return first;
         }},
        {"tiltSensitivity", keys::TiltSensChange, 2, 4.5f,
         [](L& l) { return l.package().tiltSensitivity; }},
        {"arrowSensitivity", keys::ArrowSensChange, 3, 5,
         [](L& l) { return l.package().buttonSensitivity; }},
        {"ControlsGranvity", keys::ControlGravity, 5, 6.5f,
         [](L& l) { return l.package().buttonGravity; }},
    };
}

}  // namespace

// All rows run in the same level, and each ends saved. That does not disturb the rows after it,
// because each slider has its own key and its stored value is still the initial one when its turn
// comes.
TEST_F(PauseMenu, EachSliderIsInForceAtOnceCancelPutsItBackAndSaveKeepsIt) {
    for (const auto& c : sliderCases()) {
        SCOPED_TRACE(c.slider);
        slider(c.slider).setValue(c.moved);
        EXPECT_FLOAT_EQ(c.effect(*this), c.moved);
        pause().CancelSetting();
        EXPECT_FLOAT_EQ(c.effect(*this), c.stored);
        EXPECT_FLOAT_EQ(slider(c.slider).value(), c.stored);
        // Moving a slider must not write by itself, or cancel would have nothing to go back to.
        EXPECT_FLOAT_EQ(stored(c.key), c.stored);

        // Moved a second time because the cancel above undid the first move.
        slider(c.slider).setValue(c.moved);
        pause().SaveSettings();
        EXPECT_FLOAT_EQ(stored(c.key), c.moved);
        EXPECT_FLOAT_EQ(c.effect(*this), c.moved);
        // Closing and opening again makes the panel read the store, so the value has to survive
        // there and not only in the widgets.
        resume();
        open();
        EXPECT_FLOAT_EQ(slider(c.slider).value(), c.moved);
        EXPECT_FLOAT_EQ(c.effect(*this), c.moved);
    }
}

TEST_F(PauseMenu, SaveStoresEverythingInItsOrderTheExpertiseTwiceAndMarksTheVolumesAsSet) {
    pause().SetExpertise(1);
    // Choosing an expertise already writes Expert once. Clearing here shows that both entries in
    // the list below come from the save.
    writes.clear();
    pause().SaveSettings();
    EXPECT_EQ(writes,
              (std::vector<std::string>{"Controls", "MusicChange", "DistanceChange",
                                        "DashBoardChange", "ArrowSensChange", "TiltSensChange",
                                        "ControlGravity", "Expert", "Expert", "Sound"}));
    // With -1 as the fallback, a missing key cannot be mistaken for a stored 0.
    EXPECT_EQ(world.prefs().getInt(keys::Expert, -1), 1);
    EXPECT_EQ(world.prefs().getInt(keys::Sound, 0), 1);
}

// Cancel leaves the mode and its glow as selected, although the store still holds 0. The next
// opening reads that 0 and returns to the buttons.
TEST_F(PauseMenu, TiltChosenThenCancelledStaysInForceUntilTheNextOpening) {
    ASSERT_TRUE(world.press("SetControls", 2));
    pause().CancelSetting();
    EXPECT_EQ(world.prefs().getInt(keys::Controls, -1), 0);
    EXPECT_EQ(package().mode, MobileControlMode::Tilt);
    EXPECT_EQ(glows("controlsGlow"), "001");
    world.frames(1);
    EXPECT_EQ(steering(), "");  // the package follows its mode
    resume();
    open();
    EXPECT_EQ(package().mode, MobileControlMode::Buttons);
    EXPECT_EQ(glows("controlsGlow"), "100");
}

TEST_F(PauseMenu, TiltSavedIsStoredAndTheNextLevelStartsInTilt) {
    ASSERT_TRUE(world.press("SetControls", 2));
    ASSERT_TRUE(world.press("SaveSettings"));
    EXPECT_EQ(world.prefs().getInt(keys::Controls, -1), 2);
    EXPECT_EQ(package().mode, MobileControlMode::Tilt);
    package().mode = MobileControlMode::Buttons;  // as if the menu had changed it
    // The package was just set to Buttons by hand, so Tilt after the restart can only have come
    // from the stored 2.
    restart();
    EXPECT_EQ(package().mode, MobileControlMode::Tilt);
    EXPECT_EQ(steering(), "");
}

TEST_F(PauseMenu, AnExpertiseIsStoredWhenChosenAndCancelDoesNotUndoIt) {
    ASSERT_TRUE(world.press("SetExpertise", 2));
    // The write happens at the press, before any save. That is why the later cancel finds 2 in the
    // store and has nothing older to return to.
    EXPECT_EQ(writes, std::vector<std::string>{"Expert"});
    EXPECT_EQ(glows("expertiseGlow"), "001");
    pause().CancelSetting();
    EXPECT_EQ(world.prefs().getInt(keys::Expert, -1), 2);
    EXPECT_EQ(glows("expertiseGlow"), "001");
}

// The values change while the panel is closed, and none of them equals its initial setting, so
// every expectation depends on the opening reading the store again.
TEST_F(PauseMenu, EveryOpeningShowsWhatIsStoredAndPutsItIntoForce) {
    resume();
    world.prefs().setFloat(keys::DistanceChange, 210);
    world.prefs().setFloat(keys::MusicChange, 0.2f);
    world.prefs().setInt(keys::Controls, 1);
    world.prefs().setInt(keys::Expert, 1);
    open();
    EXPECT_EQ(slider("ViewDistance").value(), 210.0f);
    EXPECT_EQ(camera().farClipDistance(), 210.0f);
    EXPECT_EQ(hud->musicSource->volume(), 0.2f);
    EXPECT_EQ(package().mode, MobileControlMode::SteeringWheel);
    EXPECT_EQ(glows("controlsGlow"), "010");
    EXPECT_EQ(glows("expertiseGlow"), "010");
}

TEST_F(PauseMenu, BothCoinDisplaysFollowTheBalanceEveryFrameWhilePaused) {
    resume();
    world.prefs().setInt(keys::TotalEarning, 1500);
    open();
    // Game time stands still here, so the displays must be refreshed by frames and not by elapsed
    // game time.
    EXPECT_EQ(world.engine().time().timeScale, 0.0f);
    EXPECT_EQ(text("Earning"), "1500 xp");
    EXPECT_EQ(text("PauseEarning"), "1500 xp");
    world.prefs().setInt(keys::TotalEarning, 1600);  // a reward paid meanwhile
    world.frames(1);
    EXPECT_EQ(text("Earning"), "1600 xp");
    EXPECT_EQ(text("PauseEarning"), "1600 xp");
}

// Offline, the request shows a message, leaves the pop-up open and pays nothing. Online, the
// pop-up is already closed when FreeCashAd returns, as no frame runs in between.
TEST_F(PauseMenu, TheFreeCashPopUpSaysNoInternetOfflineAndClosesBeforeAskingOnline) {
    world.services().setOffline(true);
    ASSERT_TRUE(world.press("WatchVideoFuncShow"));
    world.frames(1);
    ASSERT_TRUE(shown("WatchVideo"));
    ASSERT_TRUE(world.press("FreeCashAd"));
    EXPECT_EQ(world.ui().toasts().current(), "No Internet");
    EXPECT_TRUE(shown("WatchVideo"));
    EXPECT_EQ(world.prefs().getInt(keys::FreeCash, 0), 0);
    ASSERT_TRUE(world.press("WatchVideoFuncClose"));
    EXPECT_FALSE(shown("WatchVideo"));

    world.services().setOffline(false);
    pause().WatchVideoFuncShow();
    pause().FreeCashAd();
    EXPECT_FALSE(shown("WatchVideo"));
}

TEST_F(PauseMenu, MoreGamesOpensTheLinkOfItsIndexAndNothingOutside) {
    // A cast to a reference throws if the launcher is of another type, so the test fails at once
    // instead of using a null pointer.
    auto& launcher = dynamic_cast<services::RecordingLauncher&>(world.services().launcher());
    const auto links = world.services().addresses().moreGameLinkList();
    ASSERT_FALSE(links.empty());
    ASSERT_TRUE(world.press("MoreGameLinks", 0));
    ASSERT_EQ(launcher.openedAddresses().size(), 1u);
    EXPECT_EQ(launcher.openedAddresses().back(), links[0]);

    // Two known links replace the configured ones, which makes 2 the first index past the end.
    pause().Links = {"https://example.org/one", "https://example.org/two"};
    pause().MoreGameLinks(1);
    EXPECT_EQ(launcher.openedAddresses().back(), "https://example.org/two");
    for (int outside : {-1, 2, 99})
        pause().MoreGameLinks(outside);
    // Still two: one from the press and one from index 1. The three outside indices opened
    // nothing.
    EXPECT_EQ(launcher.openedAddresses().size(), 2u);
}

// What the three steering sliders change, read off the package's input.
TEST_F(PauseMenu, TheSteeringSlidersSetHowFastTheInputRisesAndFallsBack) {
    Input& input = world.engine().input();
    // Holds or releases the key for a given time in steps of 0.01 s and returns the steering of
    // the last step. The driver is passed by reference because it keeps its steering between the
    // calls, so a release starts from where the press ended.
    const auto steerAfter = [&](bool right, float seconds, vehicle::DriverInput& driver) {
        input.setKey(Key::Right, right);
        vehicle::CarControls c;
        // Adding 0.5 rounds to the nearest step count, 10 for 0.1 s and 5 for 0.05 s. Truncation
        // alone could lose a step when the product falls just short of a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i)
            c = driver.read(input, nullptr, package(), 0.01f);
        return c.steer;
    };
    for (float arrows : {3.0f, 6.0f}) {
        for (float gravity : {5.0f, 7.0f}) {
            slider("arrowSensitivity").setValue(arrows);
            slider("ControlsGranvity").setValue(gravity);
            // A new driver for each pair starts from zero steering.
            vehicle::DriverInput driver;
            // With arrows 3 and gravity 5 the input rises to 0.3, then falls by 0.25 to 0.05. With
            // gravity 7 it would fall by 0.35, so it stops at 0 instead of swinging to the other
            // side.
            EXPECT_NEAR(steerAfter(true, 0.1f, driver), 0.1f * arrows, 1e-4f);
            EXPECT_NEAR(steerAfter(false, 0.05f, driver),
                        std::max(0.0f, 0.1f * arrows - 0.05f * gravity), 1e-4f);
        }
    }
    input.setKey(Key::Right, false);
    pause().SetControls(2);
    input.setGamepadAxis(GamepadAxis::RightX, 0.15f);
    for (float tilt : {2.0f, 5.0f}) {
        slider("tiltSensitivity").setValue(tilt);
        vehicle::DriverInput driver;
        // A single short step is enough, because tilt is scaled directly and does not build up
        // over time: 0.15 gives 0.3 at sensitivity 2 and 0.75 at 5.
        EXPECT_NEAR(driver.read(input, nullptr, package(), 0.01f).steer, 0.15f * tilt, 1e-4f);
    }
}
