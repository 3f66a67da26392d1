/*
 * Registers four button operations, each a single call to navigate with its own name for the log,
 * a placement and an optional scene.
 */
#include "game/state/PauseMenuScript.h"

#include "game/monetisation/AdsLoader.h"
#include "game/state/NavigationStep.h"

namespace game {

PauseMenuScript::PauseMenuScript() {
    operation("PauseMenuPlay", [this] { PauseMenuPlay(); });
    operation("PauseMenu_HomePlay", [this] { PauseMenu_HomePlay(); });
    operation("PauseMenu_RestartPlay", [this] { PauseMenu_RestartPlay(); });
    operation("Next_Scene", [this] { Next_Scene(); });
}

void PauseMenuScript::PauseMenuPlay() {
    // Passing nullopt makes navigate run the placement and load nothing.
    navigate(engine(), "PauseMenuPlay", &AdsLoader::PauseMenuAds, std::nullopt);
}

void PauseMenuScript::PauseMenu_HomePlay() {
    navigate(engine(), "PauseMenu_HomePlay", &AdsLoader::Pause_HomeAds, "Main Menu");
}

void PauseMenuScript::PauseMenu_RestartPlay() {
    navigate(engine(), "PauseMenu_RestartPlay", &AdsLoader::Pause_RestartAds, "Pause");
}

void PauseMenuScript::Next_Scene() {
    // Uses the same placement as the restart button; the handler name and the scene differ.
    navigate(engine(), "Next_Scene", &AdsLoader::Pause_RestartAds, "Game Over");
}

}  // namespace game
