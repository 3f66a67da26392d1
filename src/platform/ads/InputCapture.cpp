#include "platform/ads/InputCapture.h"

#include <algorithm>

namespace platform::ads {

// The engine's Input already holds this frame's events on top of what was
// handed to it last frame. A latched copy shows those events as the game would
// see them; only the pointer events are replayed onto the key-free base, which
// then replaces the engine's Input before it latches.
void InputCapture::hold(Input& input) {
    Input fed = input;
    fed.latch();
    if (!holding_) {
        holding_ = true;
        base_ = Input{};
        ignored_.clear();
        for (const Pointer& p : fed.pointers())
            if (p.down && !p.pressed) ignored_.push_back(p.id);
    }

    Input next = base_;
    next.setWindowSize(fed.windowSize());
    next.setGamepadConnected(fed.gamepadConnected());
    for (const Pointer& p : fed.pointers()) {
        if (ignored(p.id)) {
            if (!p.down || p.gone) std::erase(ignored_, p.id);
            continue;
        }
        // Both edges in one frame: pass through the other state first.
        if (p.pressed && p.released) next.setPointer(p.id, p.position, !p.down);
        next.setPointer(p.id, p.position, p.down);
        if (p.gone) next.removePointer(p.id);
    }
    input = next;
    base_ = next;
    base_.latch();
}

void InputCapture::release() {
    holding_ = false;
    ignored_.clear();
}

bool InputCapture::ignored(int pointer) const {
    return std::find(ignored_.begin(), ignored_.end(), pointer) != ignored_.end();
}

}  // namespace platform::ads
