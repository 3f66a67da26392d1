/*
 * Forwards playback requests to the Mixer shared through mixer_, naming the current sound by the
 * handle in playback_. play() stores the handle that start() returns and later calls pass it back,
 * while volume_ and pitch_ stay here so the next play() can send them. Without a mixer the setters
 * just store their values.
 */
#include "platform/audio/Source.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Clip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::audio {

Source::Source(AudioDevice& device) : mixer_(device.mixer_) {
}

Source::~Source() {
    stop();
}

// The emptied handle and null mixer leave other nothing to stop when it is destroyed.
Source::Source(Source&& other) noexcept
    : mixer_(std::move(other.mixer_)),
      playback_(std::exchange(other.playback_, {})),
      volume_(other.volume_),
      pitch_(other.pitch_) {
}

Source& Source::operator=(Source&& other) noexcept {
    if (this != &other) {
        // Must run before mixer_ is replaced, because playback_ belongs to the old mixer.
        stop();
        mixer_ = std::move(other.mixer_);
        playback_ = std::exchange(other.playback_, {});
        volume_ = other.volume_;
        pitch_ = other.pitch_;
    }
    return *this;
}

bool Source::play(const Clip& clip, bool loop) {
    if (!mixer_) return false;
    if (clip.empty()) {
        stop();
        return false;
    }
    // The old handle goes in and the new one replaces it; ticket 0 means nothing was started.
    playback_ = mixer_->start(playback_, clip.data_, loop, volume_, pitch_);
    return playback_.ticket != 0;
}

void Source::stop() {
    if (mixer_) mixer_->stop(playback_);
    playback_ = {};
}

void Source::setVolume(float volume) {
    // The negated test also sends NaN to 0.
    volume_ = !(volume > 0.0f) ? 0.0f : std::min(volume, 1.0f);
    if (mixer_) mixer_->setVolume(playback_, volume_);
}

void Source::setPitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    if (mixer_) mixer_->setPitch(playback_, pitch_);
}

bool Source::isPlaying() const {
    return mixer_ && mixer_->holds(playback_) && !mixer_->paused(playback_);
}

bool Source::looping() const {
    return mixer_ && mixer_->looping(playback_);
}

void Source::setPaused(bool paused) {
    if (mixer_) mixer_->setPaused(playback_, paused);
}

bool Source::paused() const {
    return mixer_ && mixer_->paused(playback_);
}

int Source::channel() const {
    return mixer_ && mixer_->holds(playback_) ? playback_.channel : -1;
}

}  // namespace platform::audio
