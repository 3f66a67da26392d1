/*
 * Builds the key of a UI-only frame in next_ and compares it with shown_, where an empty key
 * stands for an unknown picture and forces a draw.
 */
#include "app/StillFrames.h"

#include "app/DrawDataKey.h"

namespace app {

bool StillFrames::mustDraw(const ImDrawData& ui, glm::ivec2 drawableSize, bool worldShown) {
    if (worldShown) {
        shown_.clear();
        return true;
    }
    next_.clear();
    appendToKey(next_, &drawableSize, 1);
    if (!appendDrawDataKey(ui, next_)) {
        shown_.clear();
        return true;
    }
    if (!shown_.empty() && next_ == shown_) return false;
    shown_.swap(next_);
    return true;
}

}  // namespace app
