#include "game/play/UIManager.h"

#include "game/monetisation/AdsLoader.h"
#include "game/settings/PauseFunc.h"
#include "game/state/Keys.h"
#include "game/state/LoadingManager.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "game/state/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace game {

using namespace platform;

namespace {
// The ad placements, when the ads object is there (tests may run without it).
AdsLoader* ads() {
    return AdsLoader::instance.alive() ? AdsLoader::instance.get() : nullptr;
}
}  // namespace

UIManager::UIManager() {
    operation("Hurdle", [this] { Hurdle(); });
    operation("OnHandGear", [this] { OnHandGear(); });
    operation("OnPause", [this] { OnPause(); });
    operation("OnResume", [this] { OnResume(); });
    operation("OnRestart", [this] { OnRestart(); });
    operation("OnHome", [this] { OnHome(); });
    operation("OnBanner", [this] { OnBanner(); });
}

void UIManager::onCreate() {
    engine().setTimeScale(1.0f);
    instance.set(self(this));
}

void UIManager::onStart() {
    invoke("OnBanner", 5.0f);
    if (hand) hand->setActive(prefs(engine()).getInt(keys::OnGear, 0) != 1);
}

void UIManager::onUpdate() {
    gameCalculated();
    if (!isCollision) {
        // Rewritten every frame: plain conversions, no format string to parse.
        if (liveCollision) liveCollision->setText(std::to_string(downCollision) + " /");
        if (totalCol) {
            // Appended rather than " " + ...: GCC 12 at -O3 warns falsely about that.
            std::string allowance(" ");
            allowance += std::to_string(totalColision);
            totalCol->setText(std::move(allowance));
        }
        isCollision = true;
    }
    // P and the gamepad's Start press the pause button while the panel is closed (a
    // second press would ask for another pause ad).
    if (!isPause && (input().keyPressed(Key::P) || input().gamepadPressed(GamepadButton::Start)))
        OnPause();
    if (input().backPressed()) backKey();
}

void UIManager::backKey() {
    // The back key pauses and resumes as the buttons do, so the car never drives on
    // behind the panel nor stays frozen once it is gone; it asks for no pause ad.
    if (!isPause) {
        if (auto* a = ads()) a->HideBanner();
        isPause = true;
        if (pausePanel) pausePanel->setActive(true);
        engine().setTimeScale(0.0f);
        return;
    }
    // Over the panel, its free-coins offer goes first, as its close control does.
    auto* pause = pausePanel ? pausePanel->get<PauseFunc>() : nullptr;
    if (pause && pause->WatchVideo && pause->WatchVideo->activeSelf()) {
        pause->WatchVideoFuncClose();
        return;
    }
    OnResume();
}

std::optional<int> UIManager::earningFor(int expert, int collisions) {
    switch (expert) {
        case 0:
            if (collisions == 1) return 100;
            if (collisions == 2) return 50;
            return 150;
        case 1:
            return collisions == 1 ? 150 : 200;
        case 2:
            return 250;
        default:
            return std::nullopt;
    }
}

void UIManager::gameCalculated() {
    auto& store = prefs(engine());
    if (isComplete) {
        // Both flags at once (a hurdle and the parking in one frame) settle nothing.
        if (!isFailed) {
            store.setText(keys::GameOver, outcomes::LevelComplete);
            store.setInt(keys::Collisions, downCollision);
            store.setFloat(keys::ParkOffset, parkOffset);
            store.setFloat(keys::ParkAngle, parkAngle);
            engine().scenes().load(scenes::GameOver);
            if (auto earning = earningFor(store.getInt(keys::Expert, 0), downCollision))
                store.setInt(keys::Earning, *earning);
        }
        return;
    }
    if (isFailed) {
        store.setText(keys::GameOver, outcomes::Crash);
        store.setInt(keys::Earning, 0);
        store.setInt(keys::Collisions, downCollision);
        engine().scenes().load(scenes::GameOver);
    }
}

void UIManager::Hurdle() {
    prefs(engine()).setInt(keys::HurdleHint, 1);
    if (hurdleHInt) hurdleHInt->setActive(false);
    engine().scenes().load(scenes::GamePlay);
}

void UIManager::OnHandGear() {
    prefs(engine()).setInt(keys::OnGear, 1);
    if (hand) hand->setActive(false);
}

void UIManager::OnPause() {
    if (auto* a = ads()) {
        a->HideBanner();
        a->PauseMenuAds();
    }
    isPause = true;
    if (pausePanel) pausePanel->setActive(true);
    engine().setTimeScale(0.0f);
}

void UIManager::OnResume() {
    if (auto* a = ads()) a->ShowBanner();
    isPause = false;
    if (pausePanel) pausePanel->setActive(false);
    // The hurdle explanation keeps the game stopped until its own button is pressed.
    engine().setTimeScale(hurdleExplained() ? 0.0f : 1.0f);
}

bool UIManager::hurdleExplained() const {
    return hurdleHInt && hurdleHInt->activeInHierarchy();
}

void UIManager::OnRestart() {
    if (auto* a = ads()) {
        a->HideBanner();
        a->Pause_RestartAds();
    }
    engine().setTimeScale(1.0f);
    if (loading) loading->setActive(true);
    if (LoadingManager::instance.alive())
        LoadingManager::instance->LoadLevel(std::string(scenes::GamePlay));
}

void UIManager::OnHome() {
    // The time scale stays as it is: after a pause it is 0 until the main menu starts.
    if (auto* a = ads()) {
        a->HideBanner();
        a->Pause_HomeAds();
    }
    if (loading) loading->setActive(true);
    if (LoadingManager::instance.alive())
        LoadingManager::instance->LoadLevel(std::string(scenes::MainMenu));
}

void UIManager::OnBanner() {
    if (auto* a = ads()) a->ShowBannerAt(platform::ads::AdPosition::Top);
}

}  // namespace game
