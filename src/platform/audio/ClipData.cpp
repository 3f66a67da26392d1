#include "platform/audio/ClipData.h"

#include "platform/audio/MixerLibrary.h"

namespace platform::audio {

ClipData::ClipData(std::vector<std::int16_t> interleavedStereo)
    : pcm_(std::move(interleavedStereo)) {
}

// chunk_ is declared after pcm_, so the chunk goes before the samples it points into.
// Mix_FreeChunk is safe after the mixer closed: it then only frees the wrapper.
ClipData::~ClipData() = default;

void ClipData::ChunkFree::operator()(Mix_Chunk* chunk) const {
    mix().freeChunk(chunk);
}

Mix_Chunk* ClipData::chunk() {
    if (!chunk_ && !pcm_.empty()) {
        // QuickLoad_RAW only wraps the buffer (no copy, no conversion); the mixer is
        // always opened in exactly this format.
        auto* bytes = reinterpret_cast<Uint8*>(pcm_.data());
        chunk_.reset(mix().quickLoadRaw(bytes, static_cast<Uint32>(pcm_.size() * 2)));
    }
    return chunk_.get();
}

}  // namespace platform::audio
