/*
 * Registers three button operations by name. Each makes a single call to navigate with its own
 * name for the log, a placement and a scene, and navigate runs the placement before it asks for
 * the scene.
 */
#include "game/state/GameOverScript.h"

#include "game/monetisation/AdsLoader.h"
#include "game/state/NavigationStep.h"

namespace game {

GameOverScript::GameOverScript() {
    operation("GOHome", [this] { GOHome(); });
    operation("GO_NextPlay", [this] { GO_NextPlay(); });
    operation("GO_RestartPlay", [this] { GO_RestartPlay(); });
}

void GameOverScript::GOHome() {
    navigate(engine(), "GOHome", &AdsLoader::GameOver_HomeAds, "Main Menu");
}

void GameOverScript::GO_NextPlay() {
    navigate(engine(), "GO_NextPlay", &AdsLoader::GameOver_NextAds, "Main Menu");
}

void GameOverScript::GO_RestartPlay() {
    navigate(engine(), "GO_RestartPlay", &AdsLoader::GameOver_RestartAds, "Game Over");
}

}  // namespace game
