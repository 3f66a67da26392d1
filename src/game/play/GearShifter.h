// The park / drive / reverse lever of the level: a three-position scrollbar among
// the vehicle's dashboard controls. The vehicle waits in park until the player
// picks drive or reverse. The lever is the one place the car's direction is chosen
// (the gear keys, the gamepad and the scripts move it too), so its labels, the
// reversing lights and the way the car goes always agree.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Scrollbar.h"

#include <memory>

namespace game {

class GearShifter : public platform::Component {
public:
    // The lever position last applied: 0 park, 1 drive, 2 reverse.
    int g = 0;

    // Called whenever the scrollbar's value changes.
    void gearChange(float value);
    // The lever position of a scrollbar value: 0 for 0, 1 up to 0.5, 2 above.
    static int positionOf(float value);
    // Whether it sits on the gear shifter's control, whose lever it follows once started.
    bool onLever() const;

    void onStart() override;
};

}  // namespace game
