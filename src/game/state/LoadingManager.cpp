/*
 * Runs the scene load and the image sequence as independent routines of one component. LoadLevel
 * starts the routine that copies the load's progress to the bar and the text, while onStart sets
 * off StartLoading repeatedly, which starts a fresh image routine each time.
 */
#include "game/state/LoadingManager.h"

#include "platform/core/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

using namespace platform;

LoadingManager::LoadingManager() {
    operation("StartLoading", [this] { StartLoading(); });
}

void LoadingManager::onCreate() {
    instance.set(self(this));
}

void LoadingManager::onStart() {
    invokeRepeating("StartLoading", 0.02f, 2.0f);
}

void LoadingManager::LoadLevel(std::string sceneName) {
    // The routine takes the name by value, so its frame owns the text across the waits.
    startRoutine(LoadAsynchronously(std::move(sceneName)));
}

float LoadingManager::displayedProgress(float operationProgress) {
    return std::clamp(operationProgress / 0.9f, 0.0f, 1.0f);
}

std::string LoadingManager::percentText(float displayed) {
    // Nearest integer, halves to the even neighbour (the default rounding mode).
    return fmt::format("{} %", static_cast<long>(std::lrint(displayed * 100.0f)));
}

Routine<> LoadingManager::LoadAsynchronously(std::string sceneName) {
    auto operation = engine().scenes().loadAsync(sceneName);
    while (!operation->done()) {
        const float p = displayedProgress(operation->progress());
        if (loadingBar) loadingBar->setValue(p);
        if (loadingText) loadingText->setText(percentText(p));
        co_await NextFrame{};
    }
}

void LoadingManager::StartLoading() {
    for (const auto& image : loadingImages)
        if (image) image->setActive(false);
    startRoutine(Loading());
}

Routine<> LoadingManager::Loading() {
    for (std::size_t i = 0; i < loadingImages.size(); ++i) {
        co_await WaitSeconds{0.5f};
        // The index is checked again because the list may have changed during the wait. Each image
        // takes half a second, so the fourth appears after 2 seconds.
        if (i < loadingImages.size() && loadingImages[i]) loadingImages[i]->setActive(true);
    }
}

}  // namespace game
