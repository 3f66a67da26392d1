#include "platform/core/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono;
using platform::FramePacer;
using Clock = FramePacer::Clock;

// A clock that moves only when a frame "works" or the pacer sleeps; each sleep wakes
// `overshoot` late, as a real one does.
struct FakeClock {
    Clock::time_point now{};
    nanoseconds overshoot{0};
    std::vector<Clock::time_point> sleeps;

    FramePacer pacer() {
        return FramePacer(FramePacer::Hooks{
            .now = [this] { return now; },
            .sleepUntil =
                [this](Clock::time_point t) {
                    sleeps.push_back(t);
                    now = std::max(now, t) + overshoot;
                },
        });
    }
};

constexpr nanoseconds kPeriod = 1'000'000'000ns / 60;

TEST(FramePacer, SleepsTheRestOfEachPeriodAndKeepsTheRateDespiteLateWakeUps) {
    FakeClock clock;
    clock.overshoot = 300us;
    FramePacer pacer = clock.pacer();
    pacer.setPeriod(kPeriod);
    const Clock::time_point start = clock.now;
    for (int frame = 0; frame <= 60; ++frame) {
        clock.now += 5ms;  // drawing
        pacer.wait();
    }
    // 61 waits, 60 of them with a previous frame to pace from: 60 periods, plus only the
    // last wake-up's overshoot.
    ASSERT_EQ(clock.sleeps.size(), 60u);
    EXPECT_EQ(clock.now - start, 5ms + 60 * kPeriod + 300us);
    for (std::size_t i = 1; i < clock.sleeps.size(); ++i)
        EXPECT_EQ(clock.sleeps[i] - clock.sleeps[i - 1], kPeriod) << "frame " << i;
}

TEST(FramePacer, ALateFrameIsNotMadeUpWithABurst) {
    FakeClock clock;
    FramePacer pacer = clock.pacer();
    pacer.setPeriod(kPeriod);
    pacer.wait();
    const Clock::time_point first = clock.now;

    clock.now += kPeriod + 4ms;  // a little late: no sleep, the rhythm holds
    pacer.wait();
    EXPECT_TRUE(clock.sleeps.empty());
    clock.now += 1ms;
    pacer.wait();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps.back(), first + 2 * kPeriod);

    const Clock::time_point stall = clock.now + 3 * kPeriod;  // a stall: a new rhythm
    clock.now = stall;
    pacer.wait();
    clock.now += 1ms;
    pacer.wait();
    ASSERT_EQ(clock.sleeps.size(), 2u);
    EXPECT_EQ(clock.sleeps.back(), stall + kPeriod) << "no frames rushed to catch up";
}

TEST(FramePacer, NoPeriodNeverSleepsAndAChangeTakesEffectAtOnce) {
    FakeClock clock;
    FramePacer pacer = clock.pacer();
    for (int i = 0; i < 10; ++i) {
        clock.now += 1ms;
        pacer.wait();
    }
    EXPECT_TRUE(clock.sleeps.empty());

    pacer.setPeriod(100ms);  // the window went to the background
    const Clock::time_point before = clock.now;
    clock.now += 1ms;
    pacer.wait();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps.back(), before + 100ms);
}

}  // namespace
