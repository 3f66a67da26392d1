#include "TestWorld.h"

#include "game/state/LoadingManager.h"
#include "game/state/Scenes.h"

#include <gtest/gtest.h>

using namespace game;
using test::TestWorld;

TEST(LoadingManager, PercentTextRoundsHalvesToEven) {
    struct Case {
        float progress;
        const char* text;
        float bar;
    };
    const Case cases[] = {{0.0f, "0 %", 0.0f},     {0.45f, "50 %", 0.5f},    {0.9f, "100 %", 1.0f},
                          {1.0f, "100 %", 1.0f},   {0.0045f, "0 %", 0.005f},  // 0.5 goes to 0
                          {0.0135f, "2 %", 0.015f}};                          // 1.5 goes to 2
    for (const auto& c : cases) {
        const float shown = LoadingManager::displayedProgress(c.progress);
        EXPECT_NEAR(shown, c.bar, 1e-6f) << c.progress;
        EXPECT_EQ(LoadingManager::percentText(shown), c.text) << c.progress;
    }
}

namespace {
int visibleImages() {
    int n = 0;
    for (const auto& img : LoadingManager::instance->loadingImages)
        n += img->activeSelf() ? 1 : 0;
    return n;
}
}  // namespace

TEST(LoadingManager, ImagesAppearEveryHalfSecondAndRestartEveryTwo) {
    TestWorld w;
    w.start(scenes::MainMenu);
    ASSERT_TRUE(LoadingManager::instance.alive());
    ASSERT_EQ(LoadingManager::instance->loadingImages.size(), 4u);
    // The first restart comes 0.02 s after start; images follow at +0.5, +1.0, ...
    w.seconds(0.02 + 0.49);
    EXPECT_EQ(visibleImages(), 0);
    w.seconds(0.02);
    EXPECT_EQ(visibleImages(), 1);
    w.seconds(1.0);
    EXPECT_EQ(visibleImages(), 3);
    // At 2.02 s the next restart hides them all; the old sequence shows its last
    // image just then (0.02 + 4 × 0.5), so one may be visible.
    w.seconds(0.5);
    EXPECT_LE(visibleImages(), 1);
}

TEST(LoadingManager, PausedTimeFreezesTheImagesButNotTheBar) {
    // The result screen is the one that leaves the time scale alone.
    TestWorld w;
    w.start(scenes::GameOver);
    w.engine().setTimeScale(0.0f);
    w.frames(1);
    LoadingManager::instance->LoadLevel(std::string(scenes::GameOver));
    // A direct look at the loading bar before the scene change lands.
    EXPECT_FLOAT_EQ(LoadingManager::instance->loadingBar->value(), 1.0f);
    EXPECT_EQ(LoadingManager::instance->loadingText->text(), "100 %");
    EXPECT_EQ(visibleImages(), 0);
    w.seconds(1.0);
    EXPECT_EQ(w.engine().sceneLoads(), 2u);
    w.seconds(3.0);
    EXPECT_EQ(visibleImages(), 0);  // its timer and waits run on game time
}

TEST(Splash, WaitsTwoSecondsOfRealTimeEvenWhenPaused) {
    TestWorld w;
    w.start(scenes::Splash);
    w.engine().setTimeScale(0.0f);
    w.seconds(1.95);
    EXPECT_EQ(w.scene().name(), scenes::Splash);
    EXPECT_TRUE(w.runUntilScene(scenes::MainMenu, 0.2));
}
