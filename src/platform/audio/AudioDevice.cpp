#include "platform/audio/AudioDevice.h"

#include "platform/audio/AlsaMessages.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <string>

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
    // The sound library's complaints while SDL looks for a card are caught: without a
    // card, the one line below says all there is to say.
    const AlsaMessages alsa;
    const auto silent = [&](const char* reason) {
        log::info("audio: no sound device; the game runs silent ({})", reason);
        gOpen = false;
        return false;
    };
    std::string why;
    const MixerLibrary* mixer = openOnce<MixerLibrary>(&why);
    if (!mixer) return silent(why.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    // No allowed changes: SDL converts to the hardware's format itself, so clips and the
    // pitch effect can rely on exactly 44.1 kHz 16-bit stereo.
    if (mixer->openAudioDevice(AudioDevice::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                               0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return silent(Mix_GetError());
    }
    for (const std::string& line : alsa.lines())
        log::info("audio: ALSA: {}", line);
    mixer->allocateChannels(AudioDevice::kMixChannels);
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
        mix().closeAudio();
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
