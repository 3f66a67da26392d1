// Script actions that read what the settings put into force:
//   {"expect_quality": N}              the engine's quality level is N
//   {"expect_scale": {"OBJECT": S}}    the named object's scale is S on all three axes
#pragma once

namespace platform::automation {
class ScriptRunner;
}

namespace game {

void registerSettingsActions(platform::automation::ScriptRunner& runner);

}  // namespace game
