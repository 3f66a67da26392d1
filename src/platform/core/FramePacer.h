// Keeps a loop at a frame period by sleeping, never spinning. Call wait() once per
// frame; it returns one period after the previous frame's start. A frame that ran a
// little late keeps the rhythm (the next one gets a shorter wait, so the rate holds on
// average); one that ran later than a whole period starts a new rhythm instead of
// rushing a burst of frames to catch up. Sleep overshoot does not accumulate: the
// rhythm follows the deadlines, not the wake-ups.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The clock and the sleep, replaceable for tests.
    struct Hooks {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };

    FramePacer();
    explicit FramePacer(Hooks hooks);

    // Zero or less: wait() returns at once.
    void setPeriod(Clock::duration period);
    Clock::duration period() const { return period_; }

    void wait();

private:
    Hooks hooks_;
    Clock::duration period_{0};
    std::optional<Clock::time_point> frameStart_;
};

}  // namespace platform
