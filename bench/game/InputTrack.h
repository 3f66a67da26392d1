// A fixed track of key presses for the player's car, the way a player drives a level:
// the same in every run, so a benchmark's world moves the same way each time.
#pragma once

#include "platform/core/Input.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace bench {

using platform::Key;

// In frames of 1/60 s: shifts to drive and pulls off, turns left, brakes; shifts to
// reverse and backs up turning, brakes, waits; drives off to the right and brakes. Then
// it starts over. The lever starts in park.
struct Hold {
    int frames;
    Key gear;  // pressed in the first frame, or kNone
    std::array<Key, 2> keys;
};
inline constexpr Key kNone = Key::Count;
inline constexpr Hold kTrack[] = {
    {90, Key::Num2, {Key::Up, kNone}},      {60, kNone, {Key::Up, Key::Left}},
    {45, kNone, {Key::Down, kNone}},        {90, Key::Num3, {Key::Up, Key::Right}},
    {45, kNone, {Key::Down, kNone}},        {40, kNone, {kNone, kNone}},
    {60, Key::Num2, {Key::Up, Key::Right}}, {50, kNone, {Key::Down, kNone}}};

class InputTrack {
public:
    // Call once before each frame. A new track (a level started over) lets go of
    // whatever the last one held.
    void next(platform::Input& input) {
        if (left_ == 0) {
            index_ = (index_ + 1) % std::size(kTrack);
            left_ = kTrack[index_].frames;
            for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right, Key::Num2, Key::Num3})
                input.setKey(k, false);
            for (Key k : kTrack[index_].keys)
                if (k != kNone) input.setKey(k, true);
            if (kTrack[index_].gear != kNone) input.setKey(kTrack[index_].gear, true);
        } else if (kTrack[index_].gear != kNone) {
            input.setKey(kTrack[index_].gear, false);  // a press, not a hold
        }
        --left_;
    }

private:
    std::size_t index_ = std::size(kTrack) - 1;
    int left_ = 0;
};

}  // namespace bench
