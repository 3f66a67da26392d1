// Pause-menu buttons that pair a placement with a scene: resume (no scene), home
// ("Main Menu"), restart ("Pause") and next ("Game Over"). No screen of the game uses
// them; the navigation sandbox carries them.
#pragma once

#include "platform/core/Component.h"

namespace game {

class PauseMenuScript : public platform::Component {
public:
    PauseMenuScript();
    void PauseMenuPlay();
    void PauseMenu_HomePlay();
    void PauseMenu_RestartPlay();
    void Next_Scene();
};

}  // namespace game
