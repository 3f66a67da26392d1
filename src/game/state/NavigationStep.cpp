/*
 * Calls the given member on the registered AdsLoader, or logs an error naming the handler if none
 * is alive; the scene is requested in both cases.
 */
#include "game/state/NavigationStep.h"

#include "game/monetisation/AdsLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

void navigate(platform::Engine& engine, std::string_view handler, void (AdsLoader::*placement)(),
              std::optional<std::string_view> scene) {
    if (AdsLoader::instance.alive())
        (AdsLoader::instance.get()->*placement)();
    else
        platform::log::error("{}: no AdsLoader for its placement", handler);
    if (scene) engine.scenes().loadAsync(*scene);
}

}  // namespace game
