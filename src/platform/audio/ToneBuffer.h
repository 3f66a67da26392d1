// A float stereo buffer that notes are rendered into, then normalised to 16-bit PCM.
// The generators in Clip.cpp compose with it. In loop mode a note that runs past the
// end continues at the start, so the buffer played end-to-start is seamless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::audio {

enum class Wave {
    Sine,
    Soft,    // odd harmonics falling as 1/n^2: a rounded triangle, mellow
    Square,  // odd harmonics falling as 1/n up to the 7th: buzzy but not harsh
    Pluck,   // fundamental with a little 2nd and 3rd: a bright, short-lived tone
    Bell,    // four harmonics falling slowly: glassy
    Noise,   // high-passed white noise, for shakers
};

struct ToneDef {
    double start = 0.0;         // seconds from the buffer start
    double length = 0.1;        // seconds held before the release begins
    double frequency = 440.0;   // Hz at the start
    double endFrequency = 0.0;  // Hz reached at the end of `length`; 0 holds the pitch
    Wave wave = Wave::Sine;
    float gain = 0.5f;
    float pan = 0.0f;  // -1 left .. +1 right, equal power
    double attack = 0.005;
    double decay = 0.0;  // time constant falling toward `sustain`; 0 holds full level
    float sustain = 1.0f;
    double release = 0.02;  // fade to silence after `length`
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
};

class ToneBuffer {
public:
    static constexpr int kSampleRate = 44100;

    ToneBuffer(std::size_t frames, bool loop);

    void add(const ToneDef& tone);

    // Scales so the loudest sample sits at `peak` of full scale (0..1) and converts.
    // Leaves silence silent.
    std::vector<std::int16_t> toPcm(float peak) const;

    std::size_t frames() const { return left_.size(); }

private:
    std::vector<float> left_;
    std::vector<float> right_;
    bool loop_;
};

}  // namespace platform::audio
