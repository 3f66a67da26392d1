// The stored settings brought into force when a level starts, and captured from
// the scene on the very first start.
#include "LevelSettingsFixture.h"

#include "platform/core/Log.h"

using namespace platform;
using game::keys::Kind;
namespace keys = game::keys;
using vehicle::MobileControlMode;

namespace {

// The level helpers are mixed into the fixture, so the tests call start(), glows() and the rest as
// their own.
struct LevelStart : ::testing::Test, test::LevelSettings {};

using Writes = std::vector<std::string>;
// The order counts: the recorded writes are compared as a sequence, so a changed order fails as
// much as a missing key.
const Writes kCaptures = {"DistanceChange", "DashBoardChange", "TiltSensChange", "ArrowSensChange",
                          "ControlGravity"};

Writes concat(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(LevelStart, TheFirstStartBeforeTheSettingsScreenWritesTheDefaultsThenCapturesTheScene) {
    start();
    // Two defaults come first, then the five values captured from the scene, and FirstSave last.
    EXPECT_EQ(writes, concat(concat({"MusicChange", "Controls"}, kCaptures), {"FirstSave"}));
    auto& p = world.prefs();
    EXPECT_EQ(p.getFloat(keys::MusicChange, 0), 0.5f);
    // The fallback is -1, as a fallback of 0 could not tell a stored 0 from a missing key.
    EXPECT_EQ(p.getInt(keys::Controls, -1), 0);
    EXPECT_EQ(p.getFloat(keys::DistanceChange, 0), 250.0f);
    EXPECT_EQ(p.getFloat(keys::DashBoardChange, 0), 1.0f);
    EXPECT_EQ(p.getFloat(keys::TiltSensChange, 0), 2.0f);
    EXPECT_EQ(p.getFloat(keys::ArrowSensChange, 0), 3.0f);
    EXPECT_EQ(p.getFloat(keys::ControlGravity, 0), 5.0f);
    EXPECT_EQ(p.getInt(keys::FirstSave, 0), 1);
    EXPECT_EQ(glows("controlsGlow"), "100");
    EXPECT_EQ(glows("expertiseGlow"), "100");
    EXPECT_EQ(package().mode, MobileControlMode::Buttons);
    EXPECT_EQ(steering(), "arrows");
    EXPECT_EQ(hud->musicSource->volume(), 0.5f);
    EXPECT_TRUE(log::contains("Farc View250"));
}

TEST_F(LevelStart, TheFirstStartAfterTheWheelWasSavedShowsItFromCreationAndStillCaptures) {
    // With this set, the defaults are not written, so MusicChange and Controls are absent from the
    // writes expected below and the stored wheel survives.
    world.prefs().setInt(keys::FirstRunSet, 1);
    world.prefs().setInt(keys::Controls, 1);
    world.prefs().setFloat(keys::MusicChange, 0.8f);
    // The scene is added by hand because start() also steps a frame, and the next checks look at
    // the level between its creation and that frame.
    world.engine().scenes().add(SceneDef{"Level", [this](Scene& s) { build(s); }, {}});
    world.start("Level");
    // Created, not yet started: the controls of the stored mode show already.
    EXPECT_EQ(steering(), "wheel");
    EXPECT_EQ(glows("controlsGlow"), "010");
    // Connected only now, so the list holds what the first frame writes and none of the settings
    // stored above.
    recording =
        world.prefs().written.connect([this](std::string_view k) { writes.emplace_back(k); });
    world.frames(1);
    EXPECT_EQ(writes, concat(kCaptures, {"FirstSave"}));
    EXPECT_EQ(package().mode, MobileControlMode::SteeringWheel);
    EXPECT_EQ(steering(), "wheel");
    // The stored 0.8 wins over the 0.5 that the scene gives its music source.
    EXPECT_EQ(hud->musicSource->volume(), 0.8f);
}

// The scene's values are stored as found; what is in force is the slider's value.
TEST_F(LevelStart, SceneValuesOutsideTheRangesAreStoredAsFoundAndPutIntoForceClamped) {
    // The three values lie outside their sliders: 1000 is above the top of 300, tilt 1 is below 2
    // and button sensitivity 9 is above 6. They are set before start() because the first start
    // captures them.
    farClip = 1000.0f;
    package().tiltSensitivity = 1.0f;
    package().buttonSensitivity = 9.0f;
    start();
    EXPECT_EQ(stored(keys::DistanceChange), 1000.0f);
    EXPECT_EQ(slider("ViewDistance").value(), 300.0f);
    EXPECT_EQ(camera().farClipDistance(), 300.0f);
    EXPECT_TRUE(log::contains("Farc View1000"));
    EXPECT_EQ(stored(keys::TiltSensChange), 1.0f);
    EXPECT_EQ(package().tiltSensitivity, 2.0f);
    EXPECT_EQ(stored(keys::ArrowSensChange), 9.0f);
    EXPECT_EQ(package().buttonSensitivity, 6.0f);
    // The same writes as for values in range: clamping puts 300 into force without storing it over
    // the captured 1000.
    EXPECT_EQ(writes, concat(concat({"MusicChange", "Controls"}, kCaptures), {"FirstSave"}));
}

TEST_F(LevelStart, StoredTiltShowsNoSteeringControlFromCreationAndSteersByTilt) {
    world.prefs().setInt(keys::Controls, 2);
    world.prefs().setInt(keys::FirstRunSet, 1);
    world.engine().scenes().add(SceneDef{"Level", [this](Scene& s) { build(s); }, {}});
    world.start("Level");
    EXPECT_EQ(steering(), "");
    // The mode is in force before the first frame, and the frames below must not change it.
    EXPECT_EQ(package().mode, MobileControlMode::Tilt);
    world.frames(3);
    EXPECT_EQ(steering(), "");
    EXPECT_EQ(package().mode, MobileControlMode::Tilt);
    EXPECT_EQ(glows("controlsGlow"), "001");
}

// Not a fixture test, because each pass of the loop needs a level with a fresh store.
TEST(LevelStarts, LaterStartsApplyTheStoredValuesClampedByTheSlidersAndWriteOnlyFirstSave) {
    struct Case {
        float stored, applied;
    };
    // Per key: in range, below and above the slider's range.
    const struct {
        std::string_view key;
        Case cases[3];
    } table[] = {{keys::DistanceChange, {{220, 220}, {50, 200}, {1e30f, 300}}},
                 {keys::DashBoardChange, {{1.1f, 1.1f}, {0, 1}, {7, 1.2f}}},
                 {keys::TiltSensChange, {{4, 4}, {-3, 2}, {9, 5}}},
                 {keys::ArrowSensChange, {{5.5f, 5.5f}, {1, 3}, {60, 6}}},
                 {keys::ControlGravity, {{6, 6}, {-1e30f, 5}, {8, 7}}}};
    // One pass gives all five keys the same sort of value. In the last one, for example, a stored
    // distance of 1e30 is applied as 300 and a tilt of 9 as 5.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        test::LevelSettings level;
        level.start([&](test::TestWorld& w) {
            w.prefs().setInt(keys::FirstSave, 1);
            w.prefs().setInt(keys::FirstRunSet, 1);
            for (const auto& row : table)
                w.prefs().setFloat(row.key, row.cases[c].stored);
        });
        const auto applied = [&](std::string_view key) {
            for (const auto& row : table)
                if (row.key == key) return row.cases[c].applied;
            // No applied value in the table is negative, so a key without a row fails its
            // comparison.
            return -1.0f;
        };
        // FirstSave is written again even though it was stored already; none of the five captures
        // may follow on a later start.
        EXPECT_EQ(level.writes, Writes{"FirstSave"});
        // Compared with a small tolerance, as values such as 1.1 have passed through the slider's
        // arithmetic.
        EXPECT_FLOAT_EQ(level.camera().farClipDistance(), applied(keys::DistanceChange));
        for (std::size_t i = 0; i < level.pause().widgets.ControlBtns.size(); ++i)
            EXPECT_FLOAT_EQ(level.buttonScale(i), applied(keys::DashBoardChange)) << i;
        EXPECT_FLOAT_EQ(level.package().tiltSensitivity, applied(keys::TiltSensChange));
        EXPECT_FLOAT_EQ(level.package().buttonSensitivity, applied(keys::ArrowSensChange));
        EXPECT_FLOAT_EQ(level.package().buttonGravity, applied(keys::ControlGravity));
        // The store keeps what it held until a save stores the clamped value.
        for (const auto& row : table)
            EXPECT_EQ(level.stored(row.key), row.cases[c].stored) << row.key;
    }
}

TEST_F(LevelStart, OutOfRangeIndicesHighlightNothingLeaveTheModeAndStillWriteFirstSave) {
    package().mode = MobileControlMode::SteeringWheel;
    // The indices run from 0 to 2, so 7 and 3 are both out of range. The mode was set to the wheel
    // beforehand, so a fall back to the buttons would be noticed.
    start([](test::TestWorld& w) {
        w.prefs().setInt(keys::FirstSave, 1);
        w.prefs().setInt(keys::Controls, 7);
        w.prefs().setInt(keys::Expert, 3);
    });
    EXPECT_EQ(glows("controlsGlow"), "000");
    EXPECT_EQ(glows("expertiseGlow"), "000");
    EXPECT_EQ(package().mode, MobileControlMode::SteeringWheel);
    EXPECT_EQ(writes, Writes{"FirstSave"});
}

// A hand-edited store: a settings key holding text reads as 0, which its slider clamps.
TEST_F(LevelStart, ASettingsKeyOfTheWrongKindIsAppliedAsTheLowEndAndLeftAsItIs) {
    start([](test::TestWorld& w) {
        w.prefs().setInt(keys::FirstSave, 1);
        w.prefs().setText(keys::DistanceChange, "NaN");
        w.prefs().setText(keys::TiltSensChange, "fast");
    });
    // The text reads as 0, which becomes 200 on the distance slider and 2 on the tilt slider.
    EXPECT_EQ(camera().farClipDistance(), 200.0f);
    EXPECT_EQ(package().tiltSensitivity, 2.0f);
    EXPECT_EQ(world.prefs().getText(keys::DistanceChange, ""), "NaN");
    EXPECT_EQ(writes, Writes{"FirstSave"});
}

TEST_F(LevelStart, StoredExpertiseTwoIsHighlighted) {
    start([](test::TestWorld& w) { w.prefs().setInt(keys::Expert, 2); });
    // The index counts from 0 and the highlights from 1, so 2 lights the third.
    EXPECT_EQ(glows("expertiseGlow"), "001");
}

TEST_F(LevelStart, ARestartAfterUnsavedChangesStartsWithTheStoredValues) {
    start();
    open();
    // Each new value is within its slider's range and differs from the stored one, so it is
    // applied as given and can be told apart after the restart.
    slider("ViewDistance").setValue(280);
    slider("Dashboardsize").setValue(1.2f);
    slider("tiltSensitivity").setValue(4.5f);
    pause().SetControls(2);
    // Checks first that the changes took effect; otherwise the restart would have nothing to undo.
    ASSERT_EQ(camera().farClipDistance(), 280.0f);
    ASSERT_EQ(package().mode, MobileControlMode::Tilt);
    restart();
    EXPECT_EQ(camera().farClipDistance(), 250.0f);
    EXPECT_EQ(buttonScale(0), 1.0f);
    // The package's settings belong to the engine and not to the scene, so loading the level does
    // not renew them by itself. The 4.5 and the tilt mode go away only because the start applies
    // the stored 2 and the buttons.
    EXPECT_EQ(package().tiltSensitivity, 2.0f);
    EXPECT_EQ(package().mode, MobileControlMode::Buttons);
    EXPECT_EQ(steering(), "arrows");
}
