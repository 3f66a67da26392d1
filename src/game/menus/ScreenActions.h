// Script actions that look at the screens' buttons beyond what the built-in
// actions see: whether a button takes presses and whether it pulses.
//
//   {"expect_button": {"nextButton": {"interactable": false, "pulsing": false}}}
//
// Each named object must carry a button; each given field must match.
#pragma once

namespace platform::automation {
class ScriptRunner;
}

namespace game {

void registerScreenActions(platform::automation::ScriptRunner& runner);

}  // namespace game
