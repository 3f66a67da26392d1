// How fast the window draws. With the display's vertical sync the swap itself waits;
// without it (Xvfb, some drivers) frames are paced to the display's refresh rate, 60 Hz
// when the display does not say; so are frames that were not presented because nothing
// changed. An unfocused or minimised window drops to 10 frames a second either way. Switched off
// (--no-frame-limit), frames come as fast as they are drawn, for measuring.
#pragma once

#include "platform/core/FramePacer.h"

#include <chrono>

namespace app {

struct FrameLimit {
    bool enabled = true;
    bool vsync = false;  // the swap interval could be set: the swap waits for the display
    int refreshHz = 0;   // 0: unknown
};

class FrameLimiter {
public:
    static constexpr int kDefaultRefreshHz = 60;
    static constexpr int kBackgroundFps = 10;

    explicit FrameLimiter(FrameLimit limit, platform::FramePacer pacer = {});

    void setFocused(bool focused) { focused_ = focused; }
    void setMinimised(bool minimised) { minimised_ = minimised; }
    void setRefreshHz(int hz) { limit_.refreshHz = hz; }
    bool background() const { return !focused_ || minimised_; }

    // The time one frame should take now; zero when nothing needs to wait. A frame that
    // was not presented (nothing changed) has no swap to wait for the display, so it is
    // paced even with vsync.
    std::chrono::nanoseconds period(bool presented = true) const;
    // At the end of a frame: sleeps for what is left of its period.
    void endFrame(bool presented);

private:
    FrameLimit limit_;
    platform::FramePacer pacer_;
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace app
