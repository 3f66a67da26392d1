#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

AudioSource::AudioSource(AudioSourceDef def)
    : def_(def), volume_(std::clamp(def.volume, 0.0f, 1.0f)) {
    // So that a button can sound its click through a binding; its own name, as
    // screens have operations called Play (the garage's) that buttons are found by.
    operation("PlaySound", [this] { play(); });
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (hasSource_) source_.setVolume(volume_);
}

void AudioSource::play() {
    playing_ = true;
    Services& s = engine().services();
    auto* device = s.find<AudioDevice>();
    auto* library = s.find<ClipLibrary>();
    if (!device || !library) return;
    if (!hasSource_) {
        source_ = Source(*device);
        hasSource_ = true;
    }
    source_.setVolume(volume_);
    source_.play(library->get(def_.sound), def_.loop);
}

void AudioSource::stop() {
    playing_ = false;
    if (hasSource_) source_.stop();
}

void AudioSource::setPitch(float pitch) {
    if (hasSource_) source_.setPitch(pitch);
}

void AudioSource::onActivate() {
    if (def_.playOnActivate) play();
}

void AudioSource::onDeactivate() {
    if (def_.playOnActivate) stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::onApplicationPause(bool paused) {
    if (hasSource_ && def_.loop) source_.setPaused(paused);
}

}  // namespace platform::audio
