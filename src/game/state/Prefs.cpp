#include "game/state/Prefs.h"

#include "platform/core/Engine.h"

namespace game {

platform::store::PreferenceStore& prefs() {
    return platform::Engine::current()->services().get<platform::store::PreferenceStore>();
}

}  // namespace game
