// The storage behind a Clip: its PCM and, once it has played on an open mixer, the
// Mix_Chunk that points into that PCM. Internal to the audio module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace platform::audio {

class ClipData {
public:
    explicit ClipData(std::vector<std::int16_t> interleavedStereo);
    ~ClipData();
    ClipData(const ClipData&) = delete;
    ClipData& operator=(const ClipData&) = delete;

    const std::vector<std::int16_t>& pcm() const { return pcm_; }
    std::size_t frames() const { return pcm_.size() / 2; }

    // The chunk wrapping pcm(), made on first use; needs an open mixer. Null when
    // SDL_mixer refuses (the mixer then treats the clip as unplayable).
    Mix_Chunk* chunk();

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };

    std::vector<std::int16_t> pcm_;
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk_;
};

}  // namespace platform::audio
