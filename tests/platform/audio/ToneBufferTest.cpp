/*
 * Renders single notes through `ToneBuffer::toPcm` and measures the samples channel by channel, in
 * windows counted from `kRate`. One test compares a looping buffer with a one-shot, the other
 * checks the peak level and panning.
 */
#include "platform/audio/ToneBuffer.h"

#include "platform/audio/SignalAnalysis.h"

#include <gtest/gtest.h>

namespace {

using platform::audio::ToneBuffer;
using namespace audiotest;

// A note that starts 0.1 s before the end of a 1 s buffer and lasts 0.3 s.
constexpr platform::audio::ToneDef kLateNote{
    .start = 0.9, .length = 0.25, .frequency = 440.0, .release = 0.05};

TEST(AudioToneBuffer, LoopCarriesTheTailOverToTheStart) {
    ToneBuffer looped(kRate, true);
    looped.add(kLateNote);
    const std::vector<double> x = channel(looped.toPcm(0.5f), 0);
    EXPECT_GT(rms(x, 0, kRate / 10), 0.1) << "the tail should continue at the start";
    // The note runs from 0.9 s to 1.2 s, so its last 0.2 s wrap to the front and end where this
    // window begins, at `kRate / 5`.
    EXPECT_EQ(rms(x, kRate / 5, kRate * 8 / 10), 0.0) << "nothing between tail end and note start";

    ToneBuffer oneShot(kRate, false);
    oneShot.add(kLateNote);
    EXPECT_EQ(rms(channel(oneShot.toPcm(0.5f), 0), 0, kRate / 10), 0.0)
        << "a one-shot drops what runs past its end";
}

TEST(AudioToneBuffer, NormalisesToThePeakAndKeepsSilenceSilent) {
    ToneBuffer buffer(kRate / 10, false);
    buffer.add({.length = 0.05, .frequency = 300.0, .gain = 3.0f, .pan = -1.0f});
    const std::vector<std::int16_t> pcm = buffer.toPcm(0.6f);
    EXPECT_NEAR(peak(pcm), 0.6, 0.001);
    EXPECT_LT(rms(channel(pcm, 1), 0, kRate / 10), 1e-4) << "hard left leaves the right empty";

    // With no note there is no peak to scale up to 0.6; 100 frames come out as 200 zeros, two
    // channels each.
    const std::vector<std::int16_t> quiet = ToneBuffer(100, false).toPcm(0.6f);
    EXPECT_EQ(quiet, std::vector<std::int16_t>(200, 0));
}

}  // namespace
