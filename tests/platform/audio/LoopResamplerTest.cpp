/*
 * Compares the resampler's output with an independent calculation of linear interpolation over a
 * looping stereo buffer. A small loop with a different ramp on each side is rendered in uneven
 * pieces, so the read position has to carry over between calls and across the loop's end. The
 * remaining tests pin down the exact copy at rate 1 and the silence for input that cannot be
 * played.
 */
#include "platform/audio/LoopResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using platform::audio::LoopResampler;

// 101 frames (odd, so no rate lines up with the loop by accident); left and right differ
// so a channel mix-up shows.
std::vector<std::int16_t> rampLoop() {
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < 101; ++i) {
        // Left climbs from -15000 to 15000 and right falls from 0 to -20000, so the step back at
        // the wrap is large and a wrong neighbour there stands out.
        pcm.push_back(static_cast<std::int16_t>(i * 300 - 15000));
        pcm.push_back(static_cast<std::int16_t>(-i * 200));
    }
    return pcm;
}

// Renders `frames` output frames in uneven pieces, as the mixer asks for them.
std::vector<std::int16_t> renderInPieces(LoopResampler& r, std::size_t frames, double rate) {
    std::vector<std::int16_t> out(frames * 2);
    const std::size_t pieces[] = {7, 64, 1, 279, 33};
    std::size_t done = 0;
    for (std::size_t k = 0; done < frames; ++k) {
        // The last piece is cut to fit: for 450 frames the five sizes give 384, then 7 makes 391,
        // and the next 64 shrinks to 59.
        const std::size_t n = std::min(pieces[k % 5], frames - done);
        r.render(std::span(out).subspan(done * 2, n * 2), rate);
        done += n;
    }
    return out;
}

double expectedAt(const std::vector<std::int16_t>& loop, double position, int c) {
    const std::size_t frames = loop.size() / 2;
    const double p = std::fmod(position, static_cast<double>(frames));
    const auto i = static_cast<std::size_t>(p);
    const double t = p - static_cast<double>(i);
    const double a = loop[i * 2 + c];
    // The frame after the last one is the first. At position 100.5 the left channel lies halfway
    // between 15000 and -15000, so 0 is expected.
    const double b = loop[((i + 1) % frames) * 2 + c];
    return a + (b - a) * t;
}

// Across several wraps, including the interpolation from the last frame into the first.
TEST(AudioLoopResampler, ReadsTheLoopAtTheGivenRateAcrossWraps) {
    const std::vector<std::int16_t> loop = rampLoop();
    for (double rate : {1.0, 2.0, 0.5, 1.37, 0.25, 4.0}) {
        LoopResampler r(loop);
        const std::vector<std::int16_t> out = renderInPieces(r, 450, rate);
        for (std::size_t i = 0; i < 450; ++i) {
            for (int c = 0; c < 2; ++c) {
                // One unit of tolerance covers turning the interpolated value into a 16-bit
                // integer.
                ASSERT_NEAR(out[i * 2 + c], expectedAt(loop, rate * static_cast<double>(i), c), 1.0)
                    << "rate " << rate << " frame " << i << " channel " << c;
            }
        }
        // The position is kept within the loop: at rate 4, 450 frames advance 1800, which is 17
        // loops of 101 plus 83.
        EXPECT_NEAR(r.position(), std::fmod(rate * 450, 101.0), 1e-6) << "rate " << rate;
    }
}

TEST(AudioLoopResampler, UnitRateIsAnExactCopy) {
    const std::vector<std::int16_t> loop = rampLoop();
    LoopResampler r(loop);
    const std::vector<std::int16_t> out = renderInPieces(r, 303, 1.0);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], loop[i % loop.size()]) << i;
}

TEST(AudioLoopResampler, EmptyLoopOrStoppedRateGivesSilence) {
    const std::vector<std::int16_t> loop = rampLoop();
    // The filler shows that silence is really written; a render that returned early would leave
    // 123 in the buffer.
    std::vector<std::int16_t> out(64, 123);
    LoopResampler empty(std::span<const std::int16_t>{});
    empty.render(out, 1.0);
    EXPECT_EQ(out, std::vector<std::int16_t>(64, 0));

    // NaN compares false with everything, so a check such as rate <= 0 alone would let it through.
    for (double rate : {0.0, -1.0, std::nan("")}) {
        std::vector<std::int16_t> again(64, 123);
        LoopResampler r(loop);
        r.render(again, rate);
        EXPECT_EQ(again, std::vector<std::int16_t>(64, 0)) << rate;
        EXPECT_EQ(r.position(), 0.0);
    }
}

}  // namespace
