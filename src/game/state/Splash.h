// The first screen: it waits two seconds of real time (whatever the time scale), and
// for the saved progress to be read, and then asks the registered loading screen for
// the main menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class Splash : public platform::Component {
public:
    static constexpr float kWaitSeconds = 2.0f;
    void onStart() override;

private:
    platform::Routine<> Run();
};

}  // namespace game
