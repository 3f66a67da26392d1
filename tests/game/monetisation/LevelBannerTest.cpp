// The level's banner: shown at the top 5 s of game time into the level.
#include "game/monetisation/AdsWorld.h"
#include "game/play/UIManager.h"
#include "platform/ads/AdPosition.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::ads::AdPosition;
using test::AdsWorld;
using test::AdsWorldDef;

namespace {
// A level's HUD beside the ads object, started.
void startLevel(AdsWorld& w) {
    w.engine().scene().create("uiManager")->add<game::UIManager>();
    w.frames(1);
}
}  // namespace

TEST(LevelBanner, ShowsAtTheTopFiveSecondsIntoTheLevel) {
    AdsWorld w;
    auto& banner = *w.display.banner;
    ASSERT_FALSE(banner.visible);  // created hidden at the bottom
    startLevel(w);
    w.seconds(4.9);
    EXPECT_FALSE(banner.visible);
    w.seconds(0.2);
    EXPECT_TRUE(banner.visible);
    EXPECT_EQ(banner.position, AdPosition::Top);
}

TEST(LevelBanner, WaitsOnGameTimeWhilePausedAndNeverShowsOffAPhone) {
    {
        AdsWorld w;
        startLevel(w);
        w.seconds(2.0);
        game::UIManager::instance->OnPause();  // time scale 0
        w.seconds(10.0);
        EXPECT_FALSE(w.display.banner->visible);
        EXPECT_EQ(w.display.banner->position, AdPosition::Bottom);
    }
    {
        AdsWorld w(AdsWorldDef{.platform = services::Platform::Linux});
        startLevel(w);
        w.journal.clear();
        w.seconds(6.0);
        EXPECT_FALSE(w.journal.has("Display.showBanner"));
    }
}
