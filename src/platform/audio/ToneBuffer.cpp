/*
 * Renders notes by stepping through precomputed single-cycle wave tables and mixing the result
 * into two float channels. add() turns a note's times into frame counts, then for each frame
 * combines envelope, oscillator or noise value, gain and pan, and adds the product to what is
 * already there. Levels may therefore pass 1.0 until toPcm() scales the finished mix, so that call
 * belongs after the last add().
 */
#include "platform/audio/ToneBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform::audio {
namespace {

constexpr std::size_t kTableSize = 2048;
using Table = std::array<float, kTableSize + 1>;  // one guard entry for interpolation

// Band-limited single-cycle tables; every harmonic used stays far below Nyquist for the
// note ranges the game plays, so no aliasing to speak of.
Table makeTable(std::initializer_list<float> harmonics) {
    // The harmonic number n advances for zero amplitudes too, so the zeros in a list hold the
    // places of skipped harmonics. Dividing by the peak brings each table to a maximum of 1
    // whatever its harmonics add up to.
    Table table{};
    float peak = 0.0f;
    for (std::size_t i = 0; i < kTableSize; ++i) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / kTableSize;
        double value = 0.0;
        int n = 1;
        for (float amplitude : harmonics)
            value += amplitude * std::sin(phase * n++);
        table[i] = static_cast<float>(value);
        peak = std::max(peak, std::abs(table[i]));
    }
    for (std::size_t i = 0; i < kTableSize; ++i)
        table[i] /= peak;
    table[kTableSize] = table[0];
    return table;
}

const Table& tableFor(Wave wave) {
    static const Table sine = makeTable({1.0f});
    static const Table soft = makeTable({1.0f, 0.0f, 1.0f / 9, 0.0f, 1.0f / 25, 0.0f, 1.0f / 49});
    static const Table square = makeTable({1.0f, 0.0f, 1.0f / 3, 0.0f, 1.0f / 5, 0.0f, 1.0f / 7});
    static const Table pluck = makeTable({1.0f, 0.3f, 0.12f});
    static const Table bell = makeTable({1.0f, 0.45f, 0.25f, 0.12f});
    switch (wave) {
        case Wave::Soft:
            return soft;
        case Wave::Square:
            return square;
        case Wave::Pluck:
            return pluck;
        case Wave::Bell:
            return bell;
        case Wave::Sine:
        case Wave::Noise:
            break;
    }
    return sine;
}

// Needs phase in [0, 1). At 0.9998, x is 2047.59, so entry 2047 is blended with the guard entry
// 2048, a copy of entry 0, and the cycle closes without a step.
float lookup(const Table& table, double phase) {
    const double x = phase * kTableSize;
    const auto i = static_cast<std::size_t>(x);
    const auto t = static_cast<float>(x - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * t;
}

// Smoothstep from 0 to 1 over [0, 1]: flat at both ends, so no corner (click) where an
// envelope stage begins or ends, and cheap enough to run per sample.
float smoothRamp(double x) {
    const auto t = static_cast<float>(std::clamp(x, 0.0, 1.0));
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

ToneBuffer::ToneBuffer(std::size_t frames, bool loop)
    : left_(frames, 0.0f), right_(frames, 0.0f), loop_(loop) {
}

void ToneBuffer::add(const ToneDef& tone) {
    const std::size_t size = frames();
    if (size == 0 || tone.length < 0.0 || tone.gain == 0.0f) return;
    // The table lookup needs a phase that only moves forward.
    if (tone.wave != Wave::Noise && !(tone.frequency > 0.0 && tone.endFrequency >= 0.0)) return;

    const double rate = kSampleRate;
    const auto startFrame = static_cast<std::size_t>(std::lround(std::max(tone.start, 0.0) * rate));
    const auto heldFrames = static_cast<std::size_t>(std::lround(tone.length * rate));
    const auto releaseFrames = static_cast<std::size_t>(std::lround(tone.release * rate));
    const std::size_t total = heldFrames + releaseFrames;
    // At least one frame, so the attack division below is never by zero.
    const double attackFrames = std::max(tone.attack * rate, 1.0);

    const double pan = std::clamp(static_cast<double>(tone.pan), -1.0, 1.0);
    // Pan 0 gives both sides cos(pi/4), about 0.707, whose squares add up to 1; pan -1 gives left
    // 1 and right 0.
    const auto panLeft = static_cast<float>(std::cos((pan + 1.0) * std::numbers::pi / 4.0));
    const auto panRight = static_cast<float>(std::sin((pan + 1.0) * std::numbers::pi / 4.0));

    // Multiplying by this once per frame shrinks decayLevel to 1/e, about 0.37, after `decay`
    // seconds. With sustain 0.5 the envelope then stands near 0.68.
    const double decayStep = tone.decay > 0.0 ? std::exp(-1.0 / (tone.decay * rate)) : 1.0;
    double decayLevel = 1.0;

    double frequency = tone.frequency;
    // A constant ratio per frame glides evenly in pitch: 440 to 880 Hz over 4410 frames multiplies
    // by 2^(1/4410) each time. The release keeps the frequency reached.
    const double glideStep =
        tone.endFrequency > 0.0 && heldFrames > 0
            ? std::pow(tone.endFrequency / tone.frequency, 1.0 / static_cast<double>(heldFrames))
            : 1.0;

    const Table& table = tableFor(tone.wave);
    const Table& sine = tableFor(Wave::Sine);
    double phase = 0.0;
    double vibratoPhase = 0.0;
    // Seeded from the start frame, so the same note renders identically on each run.
    std::uint32_t noiseState = 0x9E3779B9u ^ static_cast<std::uint32_t>(startFrame);
    float previousNoise = 0.0f;

    float* left = left_.data();
    float* right = right_.data();
    for (std::size_t i = 0; i < total; ++i) {
        std::size_t index = startFrame + i;
        if (index >= size) {
            if (!loop_) break;
            index %= size;
        }

        float envelope = static_cast<float>(tone.sustain + (1.0 - tone.sustain) * decayLevel);
        if (static_cast<double>(i) < attackFrames) {
            envelope *= smoothRamp(static_cast<double>(i) / attackFrames);
        }
        if (i >= heldFrames) {
            // With releaseFrames 0 the loop ends at heldFrames, so this division is not reached.
            envelope *= 1.0f - smoothRamp(static_cast<double>(i - heldFrames) / releaseFrames);
        }
        decayLevel *= decayStep;

        float value;
        if (tone.wave == Wave::Noise) {
            noiseState = noiseState * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^23 give 0 up to 2, shifted to -1 up to 1. Halving the
            // difference of neighbours below keeps that range and weakens low frequencies.
            const float white = static_cast<float>(noiseState >> 8) / 8388608.0f - 1.0f;
            value = 0.5f * (white - previousNoise);
            previousNoise = white;
        } else {
            value = lookup(table, phase);
            double step = frequency / rate;
            if (tone.vibratoHz > 0.0) {
                step *= 1.0 + tone.vibratoDepth * lookup(sine, vibratoPhase);
                vibratoPhase += tone.vibratoHz / rate;
                if (vibratoPhase >= 1.0) vibratoPhase -= std::floor(vibratoPhase);
            }
            phase += step;
            if (phase >= 1.0) phase -= std::floor(phase);
            if (i < heldFrames) frequency *= glideStep;
        }

        const float sample = value * envelope * tone.gain;
        left[index] += sample * panLeft;
        right[index] += sample * panRight;
    }
}

std::vector<std::int16_t> ToneBuffer::toPcm(float peak) const {
    float loudest = 0.0f;
    for (std::size_t i = 0; i < frames(); ++i) {
        loudest = std::max({loudest, std::abs(left_[i]), std::abs(right_[i])});
    }
    // One factor for both channels preserves the panning. With loudest 2.0 and peak 0.8 it is
    // about 13107, so 2.0 becomes 26214; the clamp keeps results within 16 bits.
    const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
    std::vector<std::int16_t> pcm(frames() * 2);
    for (std::size_t i = 0; i < frames(); ++i) {
        pcm[i * 2] = static_cast<std::int16_t>(std::lround(left_[i] * scale));
        pcm[i * 2 + 1] = static_cast<std::int16_t>(std::lround(right_[i] * scale));
    }
    return pcm;
}

}  // namespace platform::audio
