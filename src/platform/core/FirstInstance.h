// Components that must exist once per game (the ad networks, the ids, the reward
// granter) sit in a scene that is loaded again and again: the first stays
// registered, and a copy that a later load brings takes its object away with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Instance.h"
#include "platform/core/Scene.h"

namespace platform {

// Registers `component` unless another live one is registered already, in which case
// its object is destroyed. Returns whether `component` is the one kept.
template <class T>
bool keepFirstInstance(Instance<T>& slot, T* component) {
    if (slot.alive() && !slot.is(component)) {
        component->scene().destroy(component->gameObject());
        return false;
    }
    slot.set(self(component));
    return true;
}

}  // namespace platform
