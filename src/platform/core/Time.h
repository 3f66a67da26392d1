// The two clocks of a frame. Game time follows the time scale (0 while paused);
// real time does not. Both advance once per frame, before anything else runs.
#pragma once

#include <cstdint>

namespace platform {

struct Time {
    // Game time: scaled, 0 per frame while timeScale is 0. Inside a physics step
    // deltaTime is the fixed step.
    float deltaTime = 0.0f;
    double time = 0.0;
    float timeScale = 1.0f;

    // Real time: independent of the time scale.
    float unscaledDeltaTime = 0.0f;
    double realtime = 0.0;

    static constexpr float fixedDeltaTime = 0.02f;
    std::uint64_t frameCount = 0;
};

}  // namespace platform
