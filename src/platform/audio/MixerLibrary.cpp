/*
 * Fills the function pointers of MixerLibrary by looking up each SDL_mixer symbol by name.
 */
#include "platform/audio/MixerLibrary.h"

namespace platform::audio {

// A new mixer function needs both a member in the struct and a line here; the name must match the
// exported C symbol exactly.
void MixerLibrary::bind(SharedLibrary& library) {
    library.bind(openAudioDevice, "Mix_OpenAudioDevice");
    library.bind(closeAudio, "Mix_CloseAudio");
    library.bind(allocateChannels, "Mix_AllocateChannels");
    library.bind(quickLoadRaw, "Mix_QuickLoad_RAW");
    library.bind(freeChunk, "Mix_FreeChunk");
    library.bind(playChannel, "Mix_PlayChannel");
    library.bind(haltChannel, "Mix_HaltChannel");
    library.bind(playing, "Mix_Playing");
    library.bind(pause, "Mix_Pause");
    library.bind(resume, "Mix_Resume");
    library.bind(volume, "Mix_Volume");
    library.bind(registerEffect, "Mix_RegisterEffect");
    library.bind(unregisterAllEffects, "Mix_UnregisterAllEffects");
}

}  // namespace platform::audio
