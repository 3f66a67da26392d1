// Result-screen buttons that pair a placement with a scene: home and next ("Main
// Menu"), restart ("Game Over"). No screen of the game uses them; the navigation
// sandbox carries them.
#pragma once

#include "platform/core/Component.h"

namespace game {

class GameOverScript : public platform::Component {
public:
    GameOverScript();
    void GOHome();
    void GO_NextPlay();
    void GO_RestartPlay();
};

}  // namespace game
