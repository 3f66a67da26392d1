// A play button that runs MainMenu_Ads and loads "Pause". No screen of the game
// uses it; the navigation sandbox carries it.
#pragma once

#include "platform/core/Component.h"

namespace game {

class MainMenuScripts : public platform::Component {
public:
    MainMenuScripts();
    void MainMenuPlay();
};

}  // namespace game
