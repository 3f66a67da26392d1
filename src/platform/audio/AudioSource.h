// A sound on an object: click sounds, a screen's music, the barrier warning.
// The volume (0..1) holds whether or not the sound is playing; a source with
// playOnActivate plays each time its object becomes active (a warning shown is a
// warning heard) and stops when it is hidden; every source falls silent when its
// object is destroyed. Needs an AudioDevice and a ClipLibrary among the
// engine's services; without them it keeps its state and plays nothing.
#pragma once

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Source.h"
#include "platform/core/Component.h"

#include <algorithm>

namespace platform::audio {

struct AudioSourceDef {
    Sound sound = Sound::Click;
    bool loop = false;
    bool playOnActivate = false;
    float volume = 1.0f;
};

class AudioSource : public Component {
public:
    explicit AudioSource(AudioSourceDef def = {});

    float volume() const { return volume_; }
    // The volume it was made with: its place in the screen's mix.
    float madeVolume() const { return std::clamp(def_.volume, 0.0f, 1.0f); }
    // Clamped to 0..1; takes effect at once, also while playing.
    void setVolume(float volume);
    void play();
    void stop();
    bool isPlaying() const { return hasSource_ ? source_.isPlaying() : playing_; }
    void setPitch(float pitch);

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    AudioSourceDef def_;
    float volume_;
    bool playing_ = false;
    Source source_;
    bool hasSource_ = false;
};

}  // namespace platform::audio
