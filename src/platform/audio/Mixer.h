// The channel table shared by an AudioDevice and its Sources. Internal to the audio
// module; everything here runs on the main thread (SDL_mixer locks around its own
// audio thread).
//
// A channel belongs to the playback that last started on it, identified by a ticket
// that is never reused. When a one-shot ends the channel is free again and the ticket
// simply stops matching, so a Source never needs to hear about the end.
//
// Live: the channels are SDL_mixer's. Silent (disabled device, failed open, or after
// the device closed): the same table runs on the steady clock, so one-shots still end
// after their length and the channel rules are the same.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::audio {

class ClipData;

class Mixer {
public:
    static constexpr int kChannels = 16;

    struct Playback {
        int channel = -1;
        std::uint64_t ticket = 0;
    };

    explicit Mixer(bool live);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool live() const { return live_; }

    // Starts `clip` at once. Reuses `previous`'s channel if it still holds it, else takes
    // a free channel, else the oldest one-shot's; loops are never taken. Returns an
    // empty Playback when every channel holds a loop or the mixer refuses the clip.
    Playback start(Playback previous, std::shared_ptr<ClipData> clip, bool loop, float volume,
                   float pitch);
    void stop(Playback playback);

    // True while `playback` holds its channel and its clip has not ended (paused or not).
    bool holds(Playback playback) const;
    bool paused(Playback playback) const;
    bool looping(Playback playback) const;
    void setPaused(Playback playback, bool paused);
    void setVolume(Playback playback, float volume);
    void setPitch(Playback playback, float pitch);

    int busyChannels() const;

    // Halts every channel and runs silent from here on.
    void close();

private:
    using Clock = std::chrono::steady_clock;
    struct PitchEffect;

    struct Slot {
        std::uint64_t ticket = 0;  // 0: never used or stopped
        std::shared_ptr<ClipData> clip;
        bool loop = false;
        bool paused = false;
        std::unique_ptr<PitchEffect> effect;  // live loops only
        // Silent mode: how far the clip has played.
        Clock::time_point resumedAt{};
        Clock::duration playedBeforePause{};
    };

    bool busy(int channel) const;
    int pickChannel(Playback previous);
    void release(int channel);
    bool startLive(int channel, Slot& slot, bool loop, float volume, float pitch);

    bool live_;
    bool warnedFull_ = false;
    bool warnedRefused_ = false;
    std::uint64_t nextTicket_ = 1;
    std::array<Slot, kChannels> slots_;
};

}  // namespace platform::audio
