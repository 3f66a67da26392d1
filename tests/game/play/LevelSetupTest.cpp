/*
 * Builds a miniature level scene from stored preferences and reads back what the set-up made of
 * them: the level, the vehicle, the HUD texts, the hint and the sound volumes. Each test
 * constructs a Level, whose constructor lets a callback write the store, then registers and starts
 * the scene. That order matters because the choices are taken from the store while the scene is
 * set up. The expertise is the exception: its test writes to a running scene and steps frames to
 * see the change arrive.
 */
#include "TestWorld.h"

#include "game/play/GameManager.h"
#include "game/play/UIManager.h"
#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

using namespace platform;
using game::GameManager;
using game::UIManager;
using test::TestWorld;

namespace {

// A level template k: a root "level k" with its start spot as the first child.
Prefab level(int k) {
    return Prefab{"Bay " + std::to_string(k), [k](Scene& s, GameObject*) {
                      auto root = s.create("level " + std::to_string(k));
                      auto spot = s.create("start", root.get());
                      spot->transform().setLocalPosition({10.0f * k, 0, 20});
                      spot->transform().setLocalRotation(
                          glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                      s.create("ground", root.get());
                      return root;
                  }};
}
// A bare object is enough, as the tests tell vehicles apart by name alone. Vehicles count from 0
// and levels from 1, so car(0) builds "vehicle 0" while the first level is "level 1".
Prefab car(int k) {
    return Prefab{"car",
                  [k](Scene& s, GameObject*) { return s.create("vehicle " + std::to_string(k)); }};
}

// The scene builder captures this and fills in manager and hud, so a Level has to stay where it
// was constructed. world is declared first and is therefore destroyed last, after the two pointers
// have let go of their components.
struct Level {
    TestWorld world;
    std::shared_ptr<GameManager> manager;
    std::shared_ptr<UIManager> hud;

    // before sees the world with no scene in it yet, which makes it the place for values the
    // set-up must find. Without it the test runs on the store as TestWorld hands it over.
    explicit Level(std::function<void(TestWorld&)> before = {}) {
        if (before) before(world);
        world.engine().scenes().add(SceneDef{
            "Level",
            [this](Scene& s) {
                hud = s.create("hud")->add<UIManager>();
                auto hint = s.create("mediumHint");
                hud->mediumHint = hint;
                auto total = s.create("totalCol");
                hud->totalCol = total->add<ui::Text>();
                // On the same object as the text, because the allowance test reaches the animator
                // through totalCol's game object.
                total->add<render::Animator>();
                hud->levelTitle = s.create("levelTitle")->add<ui::Text>();
                auto pause = s.create("pausePanel");
                pause->setActive(false);
                hud->pausePanel = pause;
                auto m = s.create("gameManager");
                manager = m->add<GameManager>();
                // Level k lands at index k - 1, so a stored level 30 means the last entry, index
                // 29. Vehicles below are stored at their own number, 0 to 8.
                for (int k = 1; k <= 30; ++k)
                    manager->levelSpawn.push_back(level(k));
                for (int k = 0; k < 9; ++k)
                    manager->vehiclesSpawn.push_back(car(k));
                manager->Music = m->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.7f});
                manager->Sound = m->add<audio::AudioSource>(audio::AudioSourceDef{.volume = 0.7f});
                // Two different volumes, so that scaling the effects can be told from setting them
                // all to one value.
                for (float made : {0.8f, 0.35f})
                    manager->effects.push_back(
                        m->add<audio::AudioSource>(audio::AudioSourceDef{.volume = made}));
            },
            {}});
        // The set-up is complete when this returns; several tests read the level and the vehicle
        // without stepping a frame.
        world.start("Level");
    }
};

}  // namespace

// Covers both ends of each range: level 1 with vehicle 0, and level 30 with vehicle 8.
TEST(LevelSetup, BuildsTheStoredLevelAndVehicle) {
    struct Case {
        int level, vehicle;
        bool writeVehicle;
        const char* levelName;
        const char* vehicleName;
    };
    const Case cases[] = {
        {1, 0, true, "level 1", "vehicle 0"},
        {30, 8, true, "level 30", "vehicle 8"},
        {7, 0, false, "level 7", "vehicle 0"},  // "Vehicle" never written: the first one
    };
    for (const auto& c : cases) {
        Level l([&](TestWorld& w) {
            w.prefs().setInt(game::keys::Level, c.level);
            if (c.writeVehicle) w.prefs().setInt(game::keys::Vehicle, c.vehicle);
        });
        EXPECT_EQ(l.manager->levels->name(), c.levelName);
        EXPECT_EQ(l.manager->vehicle->name(), c.vehicleName);
        EXPECT_EQ(l.manager->levelPreb, c.level);
        // The title joins the level number and the prefab's name, so level 7 reads "LEVEL 7  ·
        // Bay 7".
        EXPECT_EQ(l.hud->levelTitle->text(),
                  "LEVEL " + std::to_string(c.level) + "  ·  Bay " + std::to_string(c.level));
    }
}

TEST(LevelSetup, ChoicesOutsideTheRangeBuildTheFirstWithAnErrorLine) {
    struct Case {
        int level, vehicle;
    };
    // Levels 0 and 31 lie just outside 1 to 30, vehicles 9 and -1 just outside 0 to 8. Both
    // choices are bad in every case, so each must fall back and report by itself.
    for (const Case c : {Case{0, 9}, Case{31, -1}, Case{-4, 100}}) {
        log::clearHistory();
        Level l([&](TestWorld& w) {
            w.prefs().setInt(game::keys::Level, c.level);
            w.prefs().setInt(game::keys::Vehicle, c.vehicle);
        });
        EXPECT_EQ(l.manager->levels->name(), "level 1");
        EXPECT_EQ(l.manager->vehicle->name(), "vehicle 0");
        EXPECT_EQ(l.hud->levelTitle->text(), "LEVEL 1  ·  Bay 1");  // what was built
        // The line quotes the stored number, not the one used instead.
        EXPECT_TRUE(log::contains("\"Level\" is " + std::to_string(c.level)));
        EXPECT_TRUE(log::contains("\"Vehicle\" is " + std::to_string(c.vehicle)));
    }
}

// Level 2 has its start spot at x = 10 * 2 = 20 and z = 20 inside the level's root. Scaling the
// root by 0.38 moves the spot to 7.6 on both axes, and the vehicle must stand at that scaled
// place. The spot's quarter turn is unaffected by a uniform scale, so the heading stays 90.
TEST(LevelSetup, StartScalesTheLevelAndPutsTheVehicleOnItsStartSpot) {
    Level l([](TestWorld& w) { w.prefs().setInt(game::keys::Level, 2); });
    l.world.frames(1);
    EXPECT_EQ(l.manager->levels->transform().localScale(), glm::vec3(0.38f));
    const glm::vec3 at = l.manager->vehicle->transform().position();
    EXPECT_NEAR(at.x, 20 * 0.38f, 1e-4f);
    EXPECT_NEAR(at.z, 20 * 0.38f, 1e-4f);
    EXPECT_NEAR(l.manager->vehicle->transform().heading(), 90.0f, 1e-3f);
}

TEST(LevelSetup, TheLevelThreeHintFollowsItsKeyOtherLevelsLeaveIt) {
    struct Case {
        int level, hint;
        bool shown;
    };
    // The layout leaves the hint shown; only level 3 decides for itself.
    for (const Case c : {Case{3, 0, true}, Case{3, 1, false}, Case{4, 0, true}, Case{4, 1, true}}) {
        Level l([&](TestWorld& w) {
            w.prefs().setInt(game::keys::Level, c.level);
            w.prefs().setInt(game::keys::Hint, c.hint);
        });
        EXPECT_EQ(l.hud->mediumHint->activeSelf(), c.shown)
            << "level " << c.level << " hint " << c.hint;
    }
}

TEST(LevelSetup, TheAllowanceFollowsTheExpertiseEveryFrame) {
    // One scene serves all cases, so a new expertise has to take effect without a reload.
    Level l;
    struct Case {
        int expert, allowance;
        bool pulses;
    };
    for (const Case c : {Case{0, 3, false}, Case{1, 2, true}, Case{2, 1, true}}) {
        l.world.prefs().setInt(game::keys::Expert, c.expert);
        // Cleared before each case; otherwise the pulse of expertise 1 could still be set and pass
        // for that of expertise 2.
        l.hud->totalCol->gameObject().get<render::Animator>()->setBool("Collision", false);
        l.world.frames(1);
        EXPECT_EQ(l.hud->totalColision, c.allowance);
        // The HUD steps before the level controller: its text follows a frame later.
        l.world.frames(1);
        EXPECT_EQ(l.hud->totalCol->text(), fmt::format(" {}", c.allowance));
        EXPECT_EQ(l.hud->totalCol->gameObject().get<render::Animator>()->getBool("Collision"),
                  c.pulses);
    }
    // The allowance of 1 is left over from expertise 2, the last case above.
    l.world.prefs().setInt(game::keys::Expert, 5);
    l.world.frames(1);
    EXPECT_EQ(l.hud->totalColision, 1);  // nothing written for an unknown expertise
}

TEST(LevelSetup, VolumesBeforeTheSettingsScreenWasOpened) {
    Level fresh;
    // The fallback of 0 shows that 0.5 really was written to the store, although the sources keep
    // playing at their own volumes.
    EXPECT_FLOAT_EQ(fresh.world.prefs().getFloat(game::keys::MusicChange, 0), 0.5f);
    EXPECT_FLOAT_EQ(fresh.world.prefs().getFloat(game::keys::ClickChange, 0), 0.5f);
    EXPECT_FLOAT_EQ(fresh.manager->Music->volume(), 0.7f);  // the layout's volume stays
    EXPECT_FLOAT_EQ(fresh.manager->effects[0]->volume(), 0.8f);

    // With Sound stored as 1, the stored volumes replace the layout's: the music key drives Music
    // and the click key drives Sound.
    Level opened([](TestWorld& w) {
        w.prefs().setInt(game::keys::Sound, 1);
        w.prefs().setFloat(game::keys::MusicChange, 0.2f);
        w.prefs().setFloat(game::keys::ClickChange, 0.9f);
    });
    EXPECT_FLOAT_EQ(opened.manager->Music->volume(), 0.2f);
    EXPECT_FLOAT_EQ(opened.manager->Sound->volume(), 0.9f);
}

TEST(LevelSetup, TheLevelsOtherSoundsFollowTheClickVolume) {
    // The clicks are made at 0.7, the effects at 0.8 and 0.35.
    struct Case {
        float click, loud, soft;
    };
    // An effect's volume is its own times click / 0.7. A click of 0.35 halves them to 0.4 and
    // 0.175. At 0.9 the factor is about 1.286: the soft one rises to 0.45, while the loud one
    // would reach 1.03 and stops at 1.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.35f, 0.4f, 0.175f},
                          Case{0.7f, 0.8f, 0.35f}, Case{0.9f, 1.0f, 0.45f}}) {
        SCOPED_TRACE(c.click);
        Level l([&](TestWorld& w) {
            w.prefs().setInt(game::keys::Sound, 1);
            w.prefs().setFloat(game::keys::ClickChange, c.click);
        });
        EXPECT_FLOAT_EQ(l.manager->effects[0]->volume(), c.loud);
        EXPECT_FLOAT_EQ(l.manager->effects[1]->volume(), c.soft);
    }
}
