#include "game/play/ObjectRotation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace game {

void ObjectRotation::onUpdate() {
    const float degrees = speed * time().deltaTime;
    // One rotation step per axis, one after the other.
    if (x) transform().rotateSelf({1, 0, 0}, degrees);
    if (y) transform().rotateSelf({0, 1, 0}, degrees);
    if (z) transform().rotateSelf({0, 0, 1}, degrees);
}

}  // namespace game
