#include "game/state/Splash.h"

#include "game/state/LoadingManager.h"
#include "game/state/Scenes.h"
#include "platform/core/Log.h"

namespace game {

using namespace platform;

void Splash::onStart() {
    startRoutine(Run());
}

Routine<> Splash::Run() {
    co_await WaitRealSeconds{kWaitSeconds};
    if (!LoadingManager::instance.alive()) {
        log::error("Splash: no loading screen registered; cannot open the main menu");
        co_return;
    }
    LoadingManager::instance->LoadLevel(std::string(scenes::MainMenu));
}

}  // namespace game
