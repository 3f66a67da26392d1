/*
 * Chains frames together: each wait() with a positive period adds it to the stored frame start,
 * sleeps if that moment is still ahead, and stores the start for the next call.
 */
#include "platform/core/FramePacer.h"

#include <thread>

namespace platform {

FramePacer::FramePacer()
    : FramePacer(
          Hooks{.now = [] { return Clock::now(); },
                .sleepUntil = [](Clock::time_point t) { std::this_thread::sleep_until(t); }}) {
}

FramePacer::FramePacer(Hooks hooks) : hooks_(std::move(hooks)) {
}

void FramePacer::setPeriod(Clock::duration period) {
    period_ = period;
}

void FramePacer::wait() {
    const Clock::time_point now = hooks_.now();
    if (period_ <= Clock::duration::zero() || !frameStart_) {
        frameStart_ = now;
        return;
    }
    const Clock::time_point deadline = *frameStart_ + period_;
    if (deadline > now) {
        hooks_.sleepUntil(deadline);
        frameStart_ = deadline;
    } else {
        // With a 16 ms period and a deadline at 100, arriving at 110 stores 100, but arriving at
        // 120 stores 120.
        frameStart_ = now - deadline < period_ ? deadline : now;
    }
}

}  // namespace platform
