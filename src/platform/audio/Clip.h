// A sound held in memory as 16-bit stereo PCM at 44.1 kHz, the mixer's own format, so
// playing it never converts. Every sound the game makes is synthesized here in code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::audio {

class ClipData;

class Clip {
public:
    static constexpr int kSampleRate = 44100;

    // An empty clip: plays nothing (Source::play refuses it).
    Clip() = default;

    // Takes interleaved left/right samples. Throws std::invalid_argument when the count
    // is odd (half a frame is a bug in the caller, not something to round away).
    static Clip fromSamples(std::vector<std::int16_t> interleavedStereo);

    // The generators. Each call synthesizes afresh (the music takes ~0.1 s, the rest a
    // few milliseconds), so generate once at start and keep the clips.
    static Clip click();      // ~40 ms soft UI tick
    static Clip musicLoop();  // ~27 s cheerful track; its end runs seamlessly into its start
    static Clip warning();    // two-tone beep, high then low, for touching a barrier
    static Clip engineHum();  // 1 s loopable drone; vary Source::setPitch with speed
    static Clip success();    // rising jingle for a parked car
    static Clip fail();       // falling jingle
    // ~70 ms round beep of a parking sensor at a MIDI note; one-shots are never pitched,
    // so each end of the car has a clip of its own.
    static Clip sensorBeep(int note);

    // Interleaved left/right samples.
    std::span<const std::int16_t> samples() const;
    std::size_t frames() const;
    double seconds() const;
    bool empty() const { return frames() == 0; }

private:
    friend class Source;
    explicit Clip(std::shared_ptr<ClipData> data) : data_(std::move(data)) {}

    // Shared and immutable: a Source keeps the data alive while it plays, so dropping
    // the Clip mid-sound is safe.
    std::shared_ptr<ClipData> data_;
};

}  // namespace platform::audio
