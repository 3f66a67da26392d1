#include "app/FrameLimiter.h"

namespace app {

FrameLimiter::FrameLimiter(FrameLimit limit, platform::FramePacer pacer)
    : limit_(limit), pacer_(std::move(pacer)) {
}

std::chrono::nanoseconds FrameLimiter::period() const {
    using std::chrono::nanoseconds;
    constexpr nanoseconds second = std::chrono::seconds(1);
    if (!limit_.enabled) return nanoseconds::zero();
    if (background()) return second / kBackgroundFps;
    if (limit_.vsync) return nanoseconds::zero();
    return second / (limit_.refreshHz > 0 ? limit_.refreshHz : kDefaultRefreshHz);
}

void FrameLimiter::endFrame() {
    pacer_.setPeriod(period());
    pacer_.wait();
}

}  // namespace app
