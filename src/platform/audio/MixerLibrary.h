// The sound mixer's functions the audio module calls, from the library opened when the
// device opens (after the first frame) rather than linked: see SharedLibrary.
#pragma once

#include "platform/core/SharedLibrary.h"

#include <SDL2/SDL_mixer.h>

namespace platform::audio {

// Opened with openOnce<MixerLibrary>() when the device opens. The module calls the mixer
// only while a device it opened is open, and a clip has a chunk only from an open mixer.
struct MixerLibrary {
    static constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";

    decltype(&Mix_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannel) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_RegisterEffect) registerEffect = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregisterAllEffects = nullptr;

    void bind(SharedLibrary& library);
};

inline const MixerLibrary& mix() {
    return opened<MixerLibrary>();
}

}  // namespace platform::audio
