// The pulse of a button that wants to be pressed (the next level, the restart
// after a crash, the selected level button).
//
// Switched on (enabled while its object is active) it sets the object's scale
// to 1, then shrinks it to 0.98 in 0.2 s and grows it back in 0.2 s, again and
// again, easing in and out like a sine. It runs on real time, so it keeps
// pulsing while the game is paused. Switched off it stops where it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Tween.h"

namespace game {

class BubbleFast : public platform::Component {
public:
    static constexpr float kShrink = 0.98f;
    static constexpr int kHalfPeriodMs = 200;

    BubbleFast();

    // Whether it is switched on and pulsing.
    bool pulsing() const { return isActiveAndEnabled(); }

    void onActivate() override;
    void onUpdate() override;

private:
    tweeny::tween<float> pulse_;
    double elapsed_ = 0.0;  // real seconds since it was switched on
};

}  // namespace game
