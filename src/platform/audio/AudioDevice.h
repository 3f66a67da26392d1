// The sound output: SDL_mixer opened at 44.1 kHz, 16-bit stereo, mixing at most 16
// channels. Create one in main before any Source and destroy it after the game loop;
// it is the only thing in the game that opens or closes SDL audio.
//
// Silent mode keeps the whole API working without sound: Sources still play, loop,
// pause, end after their clip's length (on the steady clock) and share the 16 channels
// by the same rules, so game logic behaves the same headless. A device is silent when
// created with `enabled = false` (SDL audio is never touched), when opening fails (one
// info line, "no sound device; the game runs silent": common on machines without a sound
// card), or when another device is already open (SDL_mixer is one global mixer).
#pragma once

#include <memory>

namespace platform::audio {

class Mixer;

struct AudioDef {
    bool enabled = true;  // false for headless runs
};

class AudioDevice {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMixChannels = 16;

    explicit AudioDevice(const AudioDef& def = {});
    // Halts everything and closes the mixer. Sources that outlive the device stay
    // safe to use and fall back to silent mode; what they were playing ends.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when sound really goes out (to hardware or SDL's dummy driver).
    bool sounding() const;
    // Channels holding a playback right now (paused ones included).
    int busyChannels() const;

private:
    friend class Source;
    std::shared_ptr<Mixer> mixer_;
    bool opened_ = false;
};

}  // namespace platform::audio
