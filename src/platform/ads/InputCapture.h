// Keeps the game's input to itself while an ad covers the screen.
//
// Call hold() in the input phase of every frame the ad shows, after every
// system that feeds Input (window, automation) and before the engine latches.
// The game then sees no keys, gamepad buttons, axes or scroll at all, and only
// the pointers' own comings and goings, which the ad's card needs and its
// backdrop keeps from the game's widgets. A pointer already down when the hold
// began is ignored until it is lifted, so a press that started on the game
// cannot end on the card. Keys held through the hold read as up afterwards,
// until they are pressed again.
#pragma once

#include "platform/core/Input.h"

#include <vector>

namespace platform::ads {

class InputCapture {
public:
    void hold(Input& input);
    // Ends the hold; the game's input is its own again from the next frame.
    void release();
    bool holding() const { return holding_; }

private:
    bool ignored(int pointer) const;

    bool holding_ = false;
    Input base_;  // what the engine's Input holds after the last latch, minus keys
    std::vector<int> ignored_;
};

}  // namespace platform::ads
