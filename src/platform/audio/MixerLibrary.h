// The sound mixer's functions the audio module calls, from the library opened when the
// device opens (after the first frame) rather than linked: see SharedLibrary.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <string>

namespace platform::audio {

struct MixerLibrary {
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

    // The library, opened on the first call (once, whichever thread asks); null when it
    // cannot be, and `why` then says why.
    static const MixerLibrary* open(std::string* why = nullptr);
    // The library open() opened: the module calls the mixer only while a device it
    // opened is open, and a clip has a chunk only from an open mixer.
    static const MixerLibrary& opened();
};

inline const MixerLibrary& mix() {
    return MixerLibrary::opened();
}

}  // namespace platform::audio
