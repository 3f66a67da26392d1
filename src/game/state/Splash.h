// The first screen: it waits two seconds of real time (whatever the time scale), and
// for the saved progress to be read, and then asks the registered loading screen for
// the main menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

#include <memory>

namespace game {

class Splash : public platform::Component {
public:
    static constexpr float kWaitSeconds = 2.0f;
    // Shown while the saved progress is being waited for, so the player knows why
    // the bar stands still.
    std::shared_ptr<platform::GameObject> waitingNote;

    void onStart() override;

private:
    platform::Routine<> Run();
};

}  // namespace game
