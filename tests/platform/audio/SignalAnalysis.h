// Measurements on interleaved 16-bit stereo PCM for the audio tests.
#pragma once

#include "platform/audio/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace audiotest {

constexpr double kFullScale = 32767.0;
constexpr int kRate = platform::audio::Clip::kSampleRate;

inline std::vector<double> channel(std::span<const std::int16_t> stereo, int which) {
    std::vector<double> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = stereo[i * 2 + which];
    return out;
}

inline std::vector<double> mono(std::span<const std::int16_t> stereo) {
    std::vector<double> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0.5 * (stereo[i * 2] + stereo[i * 2 + 1]);
    return out;
}

inline double peak(std::span<const std::int16_t> samples) {
    int loudest = 0;
    for (std::int16_t s : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    return loudest / kFullScale;
}

// Root mean square of x[begin, end), as a fraction of full scale.
inline double rms(const std::vector<double>& x, std::size_t begin, std::size_t end) {
    end = std::min(end, x.size());
    if (begin >= end) return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(end - begin)) / kFullScale;
}

// The strongest frequency in x[begin, end), in Hz: a Hann-windowed Goertzel scan in
// 1 Hz steps. For the game's tones the fundamental is the strongest partial, and unlike
// autocorrelation this is not thrown by a chord under the melody note.
inline double dominantHz(const std::vector<double>& x, std::size_t begin, std::size_t end,
                         double lowHz = 50.0, double highHz = 3000.0) {
    end = std::min(end, x.size());
    if (begin >= end) return 0.0;
    std::vector<double> windowed(x.begin() + static_cast<std::ptrdiff_t>(begin),
                                 x.begin() + static_cast<std::ptrdiff_t>(end));
    const double n = static_cast<double>(windowed.size());
    for (std::size_t i = 0; i < windowed.size(); ++i) {
        windowed[i] *= 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
    }
    double bestHz = 0.0, bestPower = 0.0;
    for (double hz = lowHz; hz <= highHz; hz += 1.0) {
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate);
        double s1 = 0.0, s2 = 0.0;
        for (double v : windowed) {
            const double s0 = v + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

// A stereo sine of whole cycles, so it also loops cleanly.
inline platform::audio::Clip sineClip(double hz, std::size_t frames, double amplitude = 0.5) {
    std::vector<std::int16_t> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * kFullScale * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
        pcm[i * 2] = pcm[i * 2 + 1] = static_cast<std::int16_t>(std::lround(v));
    }
    return platform::audio::Clip::fromSamples(std::move(pcm));
}

inline platform::audio::Clip sineClipSeconds(double hz, double seconds) {
    return sineClip(hz, static_cast<std::size_t>(seconds * kRate));
}

}  // namespace audiotest
