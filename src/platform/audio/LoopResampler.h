// Reads a looping stereo clip at a variable rate, for pitch changes that SDL_mixer has
// no knob for. Linear interpolation, which is plenty for a low engine drone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::audio {

class LoopResampler {
public:
    // `loop` is interleaved left/right and must outlive the resampler.
    explicit LoopResampler(std::span<const std::int16_t> loop);

    // Fills `out` (interleaved left/right) reading `rate` loop frames per output frame,
    // wrapping from the last frame back to the first. Successive calls continue where
    // the previous one stopped, so the mixer may ask in pieces of any size.
    void render(std::span<std::int16_t> out, double rate);

    // Read position in loop frames, in [0, frames).
    double position() const { return position_; }

private:
    std::span<const std::int16_t> loop_;
    std::size_t frames_;
    double position_ = 0.0;
};

}  // namespace platform::audio
