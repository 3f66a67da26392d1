/*
 * Each activation adds one to the engine's shared scope count and each deactivation takes it back.
 */
#include "platform/ui/FocusScope.h"

#include "platform/core/Engine.h"

namespace platform::ui {

void FocusScope::onActivate() {
    ++engine().services().state<ActiveFocusScopes>().count;
}

void FocusScope::onDeactivate() {
    --engine().services().state<ActiveFocusScopes>().count;
}

}  // namespace platform::ui
