#include "platform/core/Instance.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Slots are static members, so registration happens during static initialisation;
// a function-local registry avoids the initialisation-order problem.
struct Registry {
    std::mutex mutex;
    std::vector<InstanceSlotBase*> slots;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

InstanceSlotBase::InstanceSlotBase() {
    std::lock_guard lock(registry().mutex);
    registry().slots.push_back(this);
}

InstanceSlotBase::~InstanceSlotBase() {
    std::lock_guard lock(registry().mutex);
    auto& slots = registry().slots;
    slots.erase(std::remove(slots.begin(), slots.end(), this), slots.end());
}

void InstanceSlotBase::resetAll() {
    std::vector<InstanceSlotBase*> slots;
    {
        std::lock_guard lock(registry().mutex);
        slots = registry().slots;
    }
    for (auto* slot : slots)
        slot->reset();
}

}  // namespace platform
