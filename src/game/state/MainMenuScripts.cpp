/*
 * Registers one button operation, which hands its placement and scene to navigate, the placement
 * running first.
 */
#include "game/state/MainMenuScripts.h"

#include "game/monetisation/AdsLoader.h"
#include "game/state/NavigationStep.h"

namespace game {

MainMenuScripts::MainMenuScripts() {
    operation("MainMenuPlay", [this] { MainMenuPlay(); });
}

void MainMenuScripts::MainMenuPlay() {
    navigate(engine(), "MainMenuPlay", &AdsLoader::MainMenu_Ads, "Pause");
}

}  // namespace game
