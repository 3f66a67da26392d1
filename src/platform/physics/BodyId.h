// Handle to a body in a World. The generation tells a live body from whatever later
// reuses its slot, so a handle kept past destroy() is detected, never dereferenced.
#pragma once

#include <cstdint>

namespace platform::physics {

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a body

    bool isNull() const { return generation == 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

}  // namespace platform::physics
