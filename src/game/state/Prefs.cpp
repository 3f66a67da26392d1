/*
 * Looks the preference store up in the engine's services on each call.
 */
#include "game/state/Prefs.h"

#include "platform/core/Engine.h"

namespace game {

platform::store::PreferenceStore& prefs(platform::Engine& engine) {
    return engine.services().get<platform::store::PreferenceStore>();
}

}  // namespace game
