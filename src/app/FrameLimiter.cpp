/*
 * Works out how long a frame may take from the limit, the window's state and whether the frame was
 * presented, and gives that to the pacer before each wait.
 */
#include "app/FrameLimiter.h"

namespace app {

FrameLimiter::FrameLimiter(FrameLimit limit, platform::FramePacer pacer)
    : limit_(limit), pacer_(std::move(pacer)) {
}

std::chrono::nanoseconds FrameLimiter::period(bool presented) const {
    using std::chrono::nanoseconds;
    constexpr nanoseconds second = std::chrono::seconds(1);
    if (!limit_.enabled) return nanoseconds::zero();
    // Tested before vsync, so a background window is held to 100 ms a frame even where the swap
    // waits.
    if (background()) return second / kBackgroundFps;
    if (limit_.vsync && presented) return nanoseconds::zero();
    return second / (limit_.refreshHz > 0 ? limit_.refreshHz : kDefaultRefreshHz);
}

void FrameLimiter::endFrame(bool presented) {
    pacer_.setPeriod(period(presented));
    pacer_.wait();
}

}  // namespace app
