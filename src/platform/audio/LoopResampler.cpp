/*
 * Plays a stereo loop at any positive rate by stepping a fractional read position and blending the
 * two nearest frames.
 */
#include "platform/audio/LoopResampler.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

LoopResampler::LoopResampler(std::span<const std::int16_t> loop)
    : loop_(loop), frames_(loop.size() / 2) {
}

void LoopResampler::render(std::span<std::int16_t> out, double rate) {
    const std::size_t outFrames = out.size() / 2;
    // Written as a negation so that NaN is caught along with zero and negative rates; the position
    // stays where it was.
    if (frames_ == 0 || !(rate > 0.0)) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    const double length = static_cast<double>(frames_);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const auto index = static_cast<std::size_t>(position_);
        const std::size_t next = index + 1 == frames_ ? 0 : index + 1;
        const double t = position_ - static_cast<double>(index);
        for (std::size_t c = 0; c < 2; ++c) {
            const double a = loop_[index * 2 + c];
            const double b = loop_[next * 2 + c];
            out[i * 2 + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
        position_ += rate;
        // fmod also copes with a rate longer than the loop. With 4 frames, position 3.25 and rate
        // 1.5, the sum 4.75 wraps to 0.75.
        if (position_ >= length) position_ = std::fmod(position_, length);
    }
}

}  // namespace platform::audio
