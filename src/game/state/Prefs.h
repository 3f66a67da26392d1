// The preference store of the running game, for screen controllers.
#pragma once

#include "platform/store/PreferenceStore.h"

namespace game {

// The store the engine was given at start-up (main provides it).
platform::store::PreferenceStore& prefs();

}  // namespace game
