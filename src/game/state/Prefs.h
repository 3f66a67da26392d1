// The preference store of the running game, for screen controllers.
#pragma once

#include "platform/store/PreferenceStore.h"

namespace platform {
class Engine;
}

namespace game {

// The store the engine was given at start-up (main provides it):
// `prefs(engine()).getInt(keys::Level, 0)`.
platform::store::PreferenceStore& prefs(platform::Engine& engine);

}  // namespace game
