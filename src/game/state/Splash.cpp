#include "game/state/Splash.h"

#include "game/state/LoadingManager.h"
#include "game/state/Prefs.h"
#include "game/state/Scenes.h"
#include "platform/core/Log.h"

namespace game {

using namespace platform;

void Splash::onStart() {
    startRoutine(Run());
}

Routine<> Splash::Run() {
    co_await WaitRealSeconds{kWaitSeconds};
    // A save held by another process is read once it is let go; the game never runs
    // on the zeros a store shows before that.
    platform::store::PreferenceStore& store = prefs(engine());
    if (!store.loaded()) {
        log::info("Splash: waiting for the saved progress");
        if (waitingNote) waitingNote->setActive(true);
        co_await WaitUntil{[&store] { return store.loaded(); }};
        if (waitingNote) waitingNote->setActive(false);
    }
    if (!LoadingManager::instance.alive()) {
        log::error("Splash: no loading screen registered; cannot open the main menu");
        co_return;
    }
    LoadingManager::instance->LoadLevel(std::string(scenes::MainMenu));
}

}  // namespace game
