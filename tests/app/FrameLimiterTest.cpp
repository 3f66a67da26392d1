/*
 * Checks the frame period a FrameLimiter chooses from vsync, refresh rate, focus and minimised
 * state. No test sleeps or measures time: each sets the state and reads period().
 */
#include "app/FrameLimiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using app::FrameLimit;
using app::FrameLimiter;

TEST(FrameLimiter, PeriodFollowsTheDisplayAndTheWindow) {
    const struct {
        const char* what;
        FrameLimit limit;
        bool focused;
        bool minimised;
        nanoseconds period;
    } cases[] = {
        {"vsync does the waiting", {.vsync = true, .refreshHz = 60}, true, false, 0ns},
        {"no vsync: the display's rate",
         {.vsync = false, .refreshHz = 144},
         true,
         false,
         1'000'000'000ns / 144},
        {"no vsync, rate unknown: 60 Hz",
         {.vsync = false, .refreshHz = 0},
         true,
         false,
         1'000'000'000ns / 60},
        {"unfocused: 10 fps even with vsync",
         {.vsync = true, .refreshHz = 60},
         false,
         false,
         100ms},
        {"minimised: 10 fps", {.vsync = false, .refreshHz = 60}, true, true, 100ms},
        {"switched off: never waits", {.enabled = false, .vsync = false}, false, true, 0ns},
    };
    // A new limiter per case keeps the focus and minimised flags from carrying over. The last case
    // is minimised as well, showing that the off switch outranks the background rate.
    for (const auto& c : cases) {
        FrameLimiter limiter(c.limit);
        limiter.setFocused(c.focused);
        limiter.setMinimised(c.minimised);
        EXPECT_EQ(limiter.period(), c.period) << c.what;
    }
}

// A still frame is not swapped, so the display does not pace it: the limiter does.
TEST(FrameLimiter, AFrameNotPresentedIsPacedEvenWithVsync) {
    FrameLimiter limiter(FrameLimit{.vsync = true, .refreshHz = 120});
    EXPECT_EQ(limiter.period(true), 0ns);
    // The division is in whole nanoseconds, 8333333 here, so the limiter has to round down the
    // same way to be equal.
    EXPECT_EQ(limiter.period(false), 1'000'000'000ns / 120);
    FrameLimiter off(FrameLimit{.enabled = false, .vsync = true});
    EXPECT_EQ(off.period(false), 0ns);
}

TEST(FrameLimiter, BackToFullRateWhenFocusReturns) {
    FrameLimiter limiter(FrameLimit{.vsync = false, .refreshHz = 50});
    limiter.setFocused(false);
    EXPECT_TRUE(limiter.background());
    limiter.setFocused(true);
    // Focus and minimising are separate flags: restoring the window must end the background state
    // without another focus change. 50 Hz then gives 20 ms again.
    limiter.setMinimised(true);
    limiter.setMinimised(false);
    EXPECT_FALSE(limiter.background());
    EXPECT_EQ(limiter.period(), 20ms);
    limiter.setRefreshHz(75);  // moved to another display
    EXPECT_EQ(limiter.period(), 1'000'000'000ns / 75);
}

}  // namespace
