#pragma once

#include "platform/ui/Graphic.h"

namespace game {

// A small screen of the level showing what a control mode puts on it: 0 the two
// arrow buttons, 1 the steering wheel, 2 nothing but the pedals, on a tilted
// screen with the Q and E keys that tilt it on a desktop.
class ControlModePicture : public platform::ui::Graphic {
public:
    explicit ControlModePicture(int mode) : mode(mode) { raycastTarget = false; }
    int mode;
    void draw(platform::ui::Painter& painter, const platform::ui::DrawContext& context) override;
};

}  // namespace game
