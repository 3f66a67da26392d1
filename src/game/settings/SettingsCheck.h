// Brings the stored settings into force when a level starts.
//
// At creation (after the vehicle package's control set registered) it shows the
// steering controls of the stored control mode, and for tilt sets the package's
// mode. At the scene's start it sets the pause panel's slider ranges, logs the
// camera's far clip ("Farc View<distance>"), loads the stored settings onto the
// sliders and into the buttons, the camera and the package (on the first level
// start it captures them from there instead, see SettingsWidgets::load), reads
// the expertise and runs CheckSetting. It works on the pause panel's widgets.
#pragma once

#include "game/settings/SettingsWidgets.h"
#include "platform/core/Component.h"
#include "platform/core/Instance.h"

namespace game {

class SettingsCheck : public platform::Component {
public:
    static inline platform::Instance<SettingsCheck> instance;

    SettingsWidgets widgets;  // the pause panel's, shared with PauseFunc

    int controlsValue = 0;   // the control index to apply
    int expertiseValue = 0;  // the expertise to highlight

    // Highlights, the package's control mode, "FirstSave" = 1.
    void CheckSetting();

    void onCreate() override;
    void onStart() override;
};

}  // namespace game
