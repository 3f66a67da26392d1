// Marks a subtree whose buttons and sliders the keyboard and the gamepad can reach.
// While a scope is active, arrows (d-pad, left stick) move a visible focus between
// them, and Enter (gamepad A) presses the focused button; see FocusNavigator.
// Screens put one on their canvas and one on each dialog, so that a dialog
// that closes gives the focus back to where it was before it opened.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

#include <memory>

namespace platform::ui {

class FocusScope final : public Component {
public:
    // The control focused first in this scope (null: the first one laid out).
    std::weak_ptr<Component> preferred;
    // The control of this scope that had the focus last.
    std::weak_ptr<Component> remembered;
    // Buttons that a left or right move presses instead of focusing, the focus staying
    // put: a screen that browses sideways (the garage's arrows beside its drive button).
    std::weak_ptr<Button> leftPresses, rightPresses;

    void onActivate() override;
    void onDeactivate() override;
};

// How many scopes are active and enabled in an engine's scene. Without one (a level,
// where the arrows drive) the navigator has no buttons to look for and lays nothing out.
struct ActiveFocusScopes {
    int count = 0;
};

}  // namespace platform::ui
