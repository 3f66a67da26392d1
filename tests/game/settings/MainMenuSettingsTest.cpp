// The main menu's settings panel: the first opening, volumes, graphics levels and
// control modes in force at once, save and cancel, and stored values from outside
// the game.
#include "TestWorld.h"

#include "game/scenes/Kit.h"
#include "game/scenes/SettingsPanelControls.h"
#include "game/settings/GameSettingsManager.h"
#include "game/state/Keys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

using namespace platform;
namespace keys = game::keys;
using game::GameSettingsManager;
using vehicle::MobileControlMode;

namespace {

// A scene holding nothing but two audio sources and the settings panel, so a test sees the panel's
// effects without the rest of the menu. The usual order is start(), then open(). The list in
// writes grows with every stored key until a test clears it, which is why exact comparisons depend
// on when it was last cleared.
struct MenuWorld {
    test::TestWorld world;
    std::shared_ptr<GameObject> panel;
    std::shared_ptr<audio::AudioSource> music, click;
    std::vector<std::string> writes;
    Connection recording;

    // The optional callback fills the store before the scene exists, as if an earlier session had
    // left those values. It also runs before the recording is connected, so its own writes do not
    // show up in writes.
    void start(const std::function<void()>& before = {}) {
        if (before) before();
        world.engine().scenes().add(SceneDef{
            "Menu",
            [this](Scene& s) {
                auto canvas = game::kit::canvas(s, "canvas");
                auto sounds = s.create("sounds");
                music = sounds->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.5f});
                click = sounds->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.5f});
                panel = game::kit::node(s, "settingPanel", canvas.get(), {.stretch = true});
                auto card = game::kit::node(s, "settingCard", panel.get(),
                                            {.size = game::layouts::kSettingsPanelSize});
                game::layouts::settingsPanelControls(s, *panel, *card, music, click);
                // The panel leaves the builder hidden, so the first open() is a real first opening
                // and a test can look at the engine before it.
                panel->setActive(false);
            },
            {}});
        // Connected after the presets and before the scene starts, so a write made by the start
        // itself would be noticed as well.
        recording =
            world.prefs().written.connect([this](std::string_view k) { writes.emplace_back(k); });
        world.start("Menu");
        world.frames(1);
    }
    // The frame after the activation lets the opening take effect before the test reads anything.
    void open() {
        panel->setActive(true);
        world.frames(1);
    }
    void close() {
        panel->setActive(false);
        world.frames(1);
    }
    GameSettingsManager& manager() { return *panel->get<GameSettingsManager>(); }
    ui::Slider& slider(std::string_view name) { return *world.find(name)->get<ui::Slider>(); }
    int quality() { return render::QualitySettings::of(world.engine()).level(); }
    MobileControlMode mode() { return vehicle::VehicleController::settings(world.engine()).mode; }
    // One character for each object, '1' for shown and '0' for hidden. The objects are numbered
    // from 1 while the selections count from 0, so selecting level 1 lights the second glow and
    // gives "010". An object that is not found also reads as '0'.
    std::string glows(const std::string& prefix, int count = 3) {
        std::string s;
        for (int i = 1; i <= count; ++i) {
            auto* o = world.find(prefix + std::to_string(i));
            s += o && o->activeSelf() ? '1' : '0';
        }
        return s;
    }
};

// Tests that need one world use this fixture. Those that loop over cases create a MenuWorld in
// each pass instead, so nothing stored by one case reaches the next.
struct MenuSettings : ::testing::Test, MenuWorld {};

}  // namespace

TEST_F(MenuSettings, TheFirstOpeningWritesTheDefaultsAndAppliesThem) {
    start();
    EXPECT_EQ(quality(), 2);  // the engine's default until the panel opens
    open();
    // The comparison fixes the order too. Graphics is not among the keys written, yet level 0 is
    // in force further down.
    EXPECT_EQ(writes,
              (std::vector<std::string>{"ClickChange", "MusicChange", "Controls", "FirstRunSet"}));
    // The fallback passed here is 0, so 0.5 can come only from a stored value and not from a
    // missing key.
    EXPECT_EQ(world.prefs().getFloat(keys::ClickChange, 0), 0.5f);
    EXPECT_EQ(world.prefs().getFloat(keys::MusicChange, 0), 0.5f);
    EXPECT_EQ(slider("GameMusicSlider").value(), 0.5f);
    EXPECT_EQ(slider("ClickSlider").value(), 0.5f);
    EXPECT_EQ(music->volume(), 0.5f);
    EXPECT_EQ(click->volume(), 0.5f);
    EXPECT_EQ(glows("graphicGlow"), "100");
    EXPECT_EQ(quality(), 0);
    EXPECT_EQ(glows("controlsGlow"), "100");
    EXPECT_EQ(mode(), MobileControlMode::Buttons);
    EXPECT_EQ(world.prefs().getInt(keys::FirstRunSet, 0), 1);
}

TEST_F(MenuSettings, LaterOpeningsApplyTheStoredValuesAndWriteOnlyFirstRunSet) {
    // Every preset differs from what a first opening would give (0.5, 0.5, 0 and 0), so a default
    // applied by mistake cannot pass for the stored value.
    start([&] {
        world.prefs().setInt(keys::FirstRunSet, 1);
        world.prefs().setFloat(keys::MusicChange, 0.3f);
        world.prefs().setFloat(keys::ClickChange, 0.9f);
        world.prefs().setInt(keys::Graphics, 1);
        world.prefs().setInt(keys::Controls, 1);
    });
    open();
    EXPECT_EQ(writes, std::vector<std::string>{"FirstRunSet"});
    EXPECT_EQ(music->volume(), 0.3f);
    EXPECT_EQ(click->volume(), 0.9f);
    EXPECT_EQ(quality(), 1);
    EXPECT_EQ(glows("graphicGlow"), "010");
    EXPECT_EQ(mode(), MobileControlMode::SteeringWheel);
    EXPECT_EQ(glows("controlsGlow"), "010");
}

TEST_F(MenuSettings, EachChangeIsInForceAtOnceAndSaveStoresTheFour) {
    start();
    open();
    // The two volumes get different values, so a slider wired to the wrong source would fail the
    // test.
    slider("GameMusicSlider").setValue(0.8f);
    slider("ClickSlider").setValue(0.2f);
    ASSERT_TRUE(world.press("SetGrapghic", 2));
    ASSERT_TRUE(world.press("SetControls", 2));
    EXPECT_EQ(music->volume(), 0.8f);
    EXPECT_EQ(click->volume(), 0.2f);
    EXPECT_EQ(quality(), 2);
    EXPECT_EQ(mode(), MobileControlMode::Tilt);
    // Drops the four writes of the first opening, leaving only those of the save.
    writes.clear();
    ASSERT_TRUE(world.press("SaveSettings"));
    EXPECT_EQ(writes,
              (std::vector<std::string>{"Graphics", "Controls", "ClickChange", "MusicChange"}));
    EXPECT_EQ(world.prefs().getInt(keys::Graphics, 0), 2);
    EXPECT_EQ(world.prefs().getInt(keys::Controls, 0), 2);
    EXPECT_EQ(world.prefs().getFloat(keys::ClickChange, 0), 0.2f);
    EXPECT_EQ(world.prefs().getFloat(keys::MusicChange, 0), 0.8f);
    EXPECT_EQ(glows("graphicGlow"), "001");
    EXPECT_EQ(glows("controlsGlow"), "001");
}

// The aids' switches follow the store at each opening, switch at a press and reach
// the store only with save; cancel brings back what is stored.
TEST_F(MenuSettings, TheDrivingAidsAreSwitchedInThePanelAndStoredBySave) {
    // The keys say what is off, so 1 means switched off and a missing key reads as on. With only
    // OverviewOff stored, the second of the four glows is dark: "1011".
    start([this] { world.prefs().setInt(keys::OverviewOff, 1); });
    open();
    EXPECT_EQ(glows("aidGlow", 4), "1011");
    // SetAid flips the aid at a zero-based index. From "1011", index 2 gives "1001", and index 1
    // then gives "1101".
    ASSERT_TRUE(world.press("SetAid", 2));  // sensors off
    ASSERT_TRUE(world.press("SetAid", 1));  // the view from above on again
    EXPECT_EQ(glows("aidGlow", 4), "1101");
    EXPECT_EQ(world.prefs().getInt(keys::ParkSensorsOff, 0), 0) << "not before save";

    writes.clear();
    ASSERT_TRUE(world.press("SaveSettings"));
    // Only the two aids that changed are written, after the four usual keys. A save with untouched
    // aids writes just those four, as the test above shows.
    EXPECT_EQ(writes, (std::vector<std::string>{"Graphics", "Controls", "ClickChange",
                                                "MusicChange", "OverviewOff", "ParkSensorsOff"}));
    // The fallback is the opposite of the expected value, so a key that was never written would
    // fail here.
    EXPECT_EQ(world.prefs().getInt(keys::OverviewOff, 1), 0);
    EXPECT_EQ(world.prefs().getInt(keys::ParkSensorsOff, 0), 1);

    // This press alone would give "0101". Cancel reads the store again, where the first aid is
    // still on.
    ASSERT_TRUE(world.press("SetAid", 0));
    ASSERT_TRUE(world.press("CancelSettings"));
    EXPECT_EQ(glows("aidGlow", 4), "1101");
    EXPECT_EQ(world.prefs().getInt(keys::BayArrowOff, 0), 0);

    log::clearHistory();
    // Valid indices run from 0 to 3, so 4 is the first one outside. It is logged and changes no
    // switch.
    manager().SetAid(4);
    EXPECT_TRUE(log::contains("there is no driving aid 4"));
    EXPECT_EQ(glows("aidGlow", 4), "1101");
}

// Cancel runs the opening's refresh again: the volumes go back to what was read at
// opening, the graphics level and the control mode stay as selected.
TEST(MenuSettingsCancel, CancelPutsTheVolumesBackAndKeepsTheSelections) {
    // The two cases differ only in whether a save comes before the cancel. That separates what is
    // stored from what is heard.
    struct Case {
        const char* name;
        bool saveFirst;
        float storedMusic;  // "MusicChange" after cancel
    };
    for (const Case c : {Case{"moved, then cancelled", false, 0.5f},
                         Case{"moved, saved, then cancelled", true, 0.8f}}) {
        SCOPED_TRACE(c.name);
        MenuWorld t;
        t.start();
        t.open();
        t.slider("GameMusicSlider").setValue(0.8f);
        t.manager().SetGrapghic(2);
        t.manager().SetControls(1);
        if (c.saveFirst) t.manager().SaveSettings();
        t.manager().CancelSettings();
        EXPECT_EQ(t.world.prefs().getFloat(keys::MusicChange, 0), c.storedMusic);
        // The same in both cases: after a save the store holds 0.8, but cancel still returns the
        // slider and the source to the 0.5 read at opening. The two disagree until the panel opens
        // again.
        EXPECT_EQ(t.slider("GameMusicSlider").value(), 0.5f);
        EXPECT_EQ(t.music->volume(), 0.5f);
        EXPECT_EQ(t.quality(), 2);
        EXPECT_EQ(t.glows("graphicGlow"), "001");
        EXPECT_EQ(t.mode(), MobileControlMode::SteeringWheel);
        EXPECT_EQ(t.glows("controlsGlow"), "010");
        EXPECT_EQ(t.world.prefs().getInt(keys::Graphics, 0), c.saveFirst ? 2 : 0);
        // The next opening brings the stored level back.
        t.close();
        // Reopening reads the store afresh, so the saved case now gets level 2 and volume 0.8, the
        // unsaved one level 0 and volume 0.5.
        t.open();
        EXPECT_EQ(t.quality(), c.saveFirst ? 2 : 0);
        EXPECT_EQ(t.music->volume(), c.storedMusic);
    }
}

TEST(MenuSettingsBadInput, StoredValuesFromOutsideTheGameHighlightNothingAndReachTheEngineClamped) {
    struct Case {
        int graphics, controls;
        int quality;
    };
    // Level -1 ends up as 0 and level 5 as 2, the nearest ends of the range. Control modes 7 and
    // -2 are not clamped but leave the current mode alone.
    for (const Case c : {Case{-1, 7, 0}, Case{5, -2, 2}}) {
        SCOPED_TRACE(c.graphics);
        MenuWorld t;
        t.start([&] {
            t.world.prefs().setInt(keys::FirstRunSet, 1);
            t.world.prefs().setInt(keys::Graphics, c.graphics);
            t.world.prefs().setInt(keys::Controls, c.controls);
            // Tilt is neither the first mode nor the default, so falling back to either would show
            // up below.
            vehicle::VehicleController::settings(t.world.engine()).mode = MobileControlMode::Tilt;
        });
        log::clearHistory();
        t.open();
        EXPECT_EQ(t.glows("graphicGlow"), "000");
        EXPECT_EQ(t.quality(), c.quality);
        // The message carries the stored number, not the clamped one.
        EXPECT_TRUE(
            log::contains("Quality: level " + std::to_string(c.graphics) + " does not exist"));
        EXPECT_EQ(t.glows("controlsGlow"), "000");
        EXPECT_EQ(t.mode(), MobileControlMode::Tilt);
        // The bad values stay in the store; opening the panel does not correct them.
        EXPECT_EQ(t.writes, std::vector<std::string>{"FirstRunSet"});
    }
}

TEST_F(MenuSettings, AStartAppliesTheSavedGraphicsOnceThePanelHasBeenOpened) {
    start();
    // The panel is never opened in this test. FirstRunSet alone decides whether the stored level
    // counts, so the same call does nothing first and applies level 1 once the flag is set.
    world.prefs().setInt(keys::Graphics, 1);
    GameSettingsManager::applyStoredGraphics(world.engine());
    EXPECT_EQ(quality(), 2);  // never opened: the engine's default stays
    world.prefs().setInt(keys::FirstRunSet, 1);
    GameSettingsManager::applyStoredGraphics(world.engine());
    EXPECT_EQ(quality(), 1);
}

TEST(MainMenuScene, TheBackKeyClosesTheSettingsPanelAndPutsTheVolumesBack) {
    test::TestWorld world;
    world.start("MainMenu");
    world.frames(2);
    ASSERT_TRUE(world.press("OnSetting"));
    world.frames(1);
    EXPECT_EQ(world.prefs().getInt(keys::Sound, 0), 1);
    auto& manager = *GameSettingsManager::instance;
    world.find("GameMusicSlider")->get<ui::Slider>()->setValue(0.8f);
    // Without this check the 0.5 expected after the back key would prove nothing, since the volume
    // might never have moved.
    ASSERT_EQ(manager.GameMusicAudioSource->volume(), 0.8f);
    // Pressed and released before the next frame: even so short a tap has to be noticed.
    world.engine().input().setKey(Key::Escape, true);
    world.engine().input().setKey(Key::Escape, false);
    world.frames(1);
    EXPECT_FALSE(world.find("settingPanel")->activeSelf());
    EXPECT_EQ(manager.GameMusicAudioSource->volume(), 0.5f);
    EXPECT_EQ(world.prefs().getFloat(keys::MusicChange, 0), 0.5f);
}
