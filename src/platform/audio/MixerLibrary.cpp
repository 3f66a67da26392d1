#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <cstdlib>

namespace platform::audio {
namespace {

struct Loaded {
    SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
    MixerLibrary api;

    Loaded() {
        library.bind(api.openAudioDevice, "Mix_OpenAudioDevice");
        library.bind(api.closeAudio, "Mix_CloseAudio");
        library.bind(api.allocateChannels, "Mix_AllocateChannels");
        library.bind(api.quickLoadRaw, "Mix_QuickLoad_RAW");
        library.bind(api.freeChunk, "Mix_FreeChunk");
        library.bind(api.playChannel, "Mix_PlayChannel");
        library.bind(api.haltChannel, "Mix_HaltChannel");
        library.bind(api.playing, "Mix_Playing");
        library.bind(api.pause, "Mix_Pause");
        library.bind(api.resume, "Mix_Resume");
        library.bind(api.volume, "Mix_Volume");
        library.bind(api.registerEffect, "Mix_RegisterEffect");
        library.bind(api.unregisterAllEffects, "Mix_UnregisterAllEffects");
    }
};

const Loaded& loaded() {
    static const Loaded once;
    return once;
}

}  // namespace

const MixerLibrary* MixerLibrary::open(std::string* why) {
    const Loaded& l = loaded();
    if (l.library.usable()) return &l.api;
    if (why) *why = l.library.error();
    return nullptr;
}

const MixerLibrary& MixerLibrary::opened() {
    const MixerLibrary* api = open();
    if (!api) std::abort();  // a caller broke the rule above: no device was ever open
    return *api;
}

}  // namespace platform::audio
