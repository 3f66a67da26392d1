// One voice that plays clips: a one-shot or a loop on one of the device's 16 channels.
// Any number of Sources may exist; they hold a channel only while sounding.
//
// - play() starts at once, replacing whatever this Source was playing (on the same
//   channel). With no free channel it takes the channel of the oldest one-shot still
//   playing; loops are never cut off. It returns false when every channel holds a loop
//   or the clip is empty, and then nothing plays.
// - When a one-shot reaches its end the channel is free for others and isPlaying()
//   turns false; nothing needs to be called.
// - volume and pitch belong to the Source: they carry over to the next play() and
//   change the current sound immediately.
// - Destroying a Source stops its sound. A moved-from or default-constructed Source is
//   detached: it keeps volume and pitch but plays nothing.
// - Main thread only, like the rest of the engine.
#pragma once

#include "platform/audio/Mixer.h"

#include <memory>

namespace platform::audio {

class AudioDevice;
class Clip;

class Source {
public:
    static constexpr float kMinPitch = 0.25f;
    static constexpr float kMaxPitch = 4.0f;

    Source() = default;
    explicit Source(AudioDevice& device);
    ~Source();
    Source(Source&& other) noexcept;
    Source& operator=(Source&& other) noexcept;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    bool play(const Clip& clip, bool loop = false);
    void stop();

    // Clamped to 0..1; NaN counts as 0.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Playback-rate factor, clamped to kMinPitch..kMaxPitch; NaN counts as 1. Changes
    // looped playback only (the engine hum follows the car's speed); one-shots always
    // play at their own pitch and length.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    // Sounding right now: started, not ended, not paused.
    bool isPlaying() const;
    bool looping() const;

    // Holds the sound where it is, keeping its channel; setPaused(false) continues from
    // there. No effect when nothing is playing; play() always starts unpaused.
    void setPaused(bool paused);
    bool paused() const;

    // The mixer channel in use (0..15), or -1. For diagnostics and tests.
    int channel() const;

private:
    std::shared_ptr<Mixer> mixer_;
    Mixer::Playback playback_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
};

}  // namespace platform::audio
