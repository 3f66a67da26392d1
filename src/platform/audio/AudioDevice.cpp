#include "platform/audio/AudioDevice.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>

namespace platform::audio {
namespace {

static_assert(AudioDevice::kMixChannels == Mixer::kChannels);

// SDL_mixer has one global channel table; two devices would fight over it.
std::atomic<bool> gOpen{false};

// ~23 ms of latency: short enough for a click under a finger, long enough not to
// underrun on a busy frame.
constexpr int kBufferFrames = 1024;

bool openMixer() {
    if (gOpen.exchange(true)) {
        log::warn("audio: a device is already open; this one stays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no sound output ({}); running silent", SDL_GetError());
        gOpen = false;
        return false;
    }
    // No allowed changes: SDL converts to the hardware's format itself, so clips and the
    // pitch effect can rely on exactly 44.1 kHz 16-bit stereo.
    if (Mix_OpenAudioDevice(AudioDevice::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) !=
        0) {
        log::warn("audio: no sound output ({}); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gOpen = false;
        return false;
    }
    Mix_AllocateChannels(AudioDevice::kMixChannels);
    // Mix_Pause stores SDL_GetTicks() as the paused flag, so a pause in the first
    // millisecond of SDL's clock would be ignored. Costs at most that millisecond, once.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    log::info("audio: {} channels at {} Hz on the {} driver", AudioDevice::kMixChannels,
              AudioDevice::kSampleRate, SDL_GetCurrentAudioDriver());
    return true;
}

}  // namespace

AudioDevice::AudioDevice(const AudioDef& def) {
    opened_ = def.enabled && openMixer();
    mixer_ = std::make_shared<Mixer>(opened_);
}

AudioDevice::~AudioDevice() {
    // Halt and drop the pitch effects before the mixer they are registered with goes.
    mixer_->close();
    if (opened_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gOpen = false;
    }
}

bool AudioDevice::sounding() const {
    return mixer_->live();
}

int AudioDevice::busyChannels() const {
    return mixer_->busyChannels();
}

}  // namespace platform::audio
