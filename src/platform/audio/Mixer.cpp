/*
 * Keeps a table of channels and decides which one a new sound gets. start picks a channel, clears
 * it, fills its slot and, when live, starts it in SDL_mixer; the ticket it returns is how later
 * calls find the playback, and a stale ticket makes them do nothing. Without a live mixer the same
 * slots are timed by the steady clock. Loops also own a PitchEffect that the audio thread uses, so
 * it has to be unregistered before its slot is cleared.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/Clip.h"
#include "platform/audio/ClipData.h"
#include "platform/audio/LoopResampler.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/core/Log.h"

#include <atomic>
#include <cmath>
#include <span>

namespace platform::audio {

// Every live loop plays through this effect: SDL_mixer supplies the channel and the
// volume, the effect replaces the chunk's samples with the loop read at the current
// pitch. Registering it for loops at 1.0 too means a later pitch change never jumps.
struct Mixer::PitchEffect {
    PitchEffect(std::span<const std::int16_t> loop, float initial)
        : resampler(loop), pitch(initial) {}

    // Runs on the audio thread with SDL_mixer's lock held; the main thread only
    // touches `pitch` outside that lock.
    static void process(int, void* stream, int bytes, void* self) {
        auto* effect = static_cast<PitchEffect*>(self);
        std::span<std::int16_t> out(static_cast<std::int16_t*>(stream),
                                    static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
        // Overwrites the whole buffer. The pitch is read once per buffer, so a change is heard
        // from the next one; relaxed order is enough because no other data is handed over with it.
        effect->resampler.render(out, effect->pitch.load(std::memory_order_relaxed));
    }

    LoopResampler resampler;
    std::atomic<float> pitch;
};

namespace {

// Maps 0 to 1 onto SDL_mixer's range, so 0.5 becomes 64 of 128.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

Mixer::Mixer(bool live) : live_(live) {
}

Mixer::~Mixer() {
    close();
}

bool Mixer::busy(int channel) const {
    const Slot& slot = slots_[channel];
    if (slot.ticket == 0) return false;
    // Mix_Playing also counts paused channels, so a paused sound keeps its channel here just as it
    // does in the silent branch.
    if (live_) return mix().playing(channel) != 0;
    if (slot.loop) return true;
    // Adds up only the time spent unpaused: a clip that ran 0.3 s, was paused, and resumed 0.2 s
    // ago has played 0.5 s.
    Clock::duration played = slot.playedBeforePause;
    if (!slot.paused) played += Clock::now() - slot.resumedAt;
    const auto length =
        std::chrono::duration<double>(static_cast<double>(slot.clip->frames()) / Clip::kSampleRate);
    return played < length;
}

bool Mixer::holds(Playback playback) const {
    if (playback.channel < 0 || playback.channel >= kChannels || playback.ticket == 0) {
        return false;
    }
    return slots_[playback.channel].ticket == playback.ticket && busy(playback.channel);
}

// Returns -1 only when every channel is busy with a loop.
int Mixer::pickChannel(Playback previous) {
    if (holds(previous)) return previous.channel;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (!busy(channel)) return channel;
    }
    int oldest = -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        const Slot& slot = slots_[channel];
        if (slot.loop) continue;
        // Tickets only grow, so the lowest one belongs to the sound started first: of 12, 9 and
        // 15, the channel holding 9 is taken.
        if (oldest < 0 || slot.ticket < slots_[oldest].ticket) oldest = channel;
    }
    return oldest;
}

void Mixer::release(int channel) {
    Slot& slot = slots_[channel];
    if (slot.ticket != 0 && live_) {
        // Both take SDL_mixer's lock, so once they return the effect cannot be running
        // and may be destroyed with the slot.
        mix().unregisterAllEffects(channel);
        mix().haltChannel(channel);
    }
    slot = Slot{};
}

Mixer::Playback Mixer::start(Playback previous, std::shared_ptr<ClipData> clip, bool loop,
                             float volume, float pitch) {
    // Returns before any channel is touched, so an empty clip leaves the previous playback
    // running.
    if (!clip || clip->frames() == 0) return {};
    const int channel = pickChannel(previous);
    if (channel < 0) {
        if (!warnedFull_) {
            log::warn("audio: all {} channels are playing loops; a sound was dropped", kChannels);
            warnedFull_ = true;
        }
        return {};
    }
    // From here on the channel's earlier sound is gone, even if the mixer then refuses the new
    // clip.
    release(channel);

    Slot& slot = slots_[channel];
    slot.clip = std::move(clip);
    slot.loop = loop;
    slot.resumedAt = Clock::now();
    if (live_ && !startLive(channel, slot, loop, volume, pitch)) {
        if (!warnedRefused_) {
            log::warn("audio: the mixer refused a clip ({}); it stays silent", Mix_GetError());
            warnedRefused_ = true;
        }
        slot = Slot{};
        return {};
    }
    // Assigned only once the start has succeeded. Until then the slot has ticket 0 and counts as
    // free.
    slot.ticket = nextTicket_++;
    return {channel, slot.ticket};
}

// Returns false with no effect left registered; start then clears the slot.
bool Mixer::startLive(int channel, Slot& slot, bool loop, float volume, float pitch) {
    Mix_Chunk* chunk = slot.clip->chunk();
    if (!chunk) return false;
    mix().volume(channel, mixVolume(volume));
    if (loop) {
        // Registered before the channel starts, so its first buffer is already pitched.
        slot.effect = std::make_unique<PitchEffect>(slot.clip->pcm(), pitch);
        if (mix().registerEffect(channel, &PitchEffect::process, nullptr, slot.effect.get()) == 0) {
            slot.effect.reset();
            return false;
        }
    }
    if (mix().playChannel(channel, chunk, loop ? -1 : 0) < 0) {
        // SDL_mixer holds a raw pointer to the effect, so it must be unregistered before the
        // object is destroyed.
        mix().unregisterAllEffects(channel);
        slot.effect.reset();
        return false;
    }
    return true;
}

void Mixer::stop(Playback playback) {
    if (playback.channel < 0 || playback.channel >= kChannels || playback.ticket == 0) return;
    // Also when the clip already ended: drops the slot's hold on the clip.
    if (slots_[playback.channel].ticket == playback.ticket) release(playback.channel);
}

bool Mixer::paused(Playback playback) const {
    return holds(playback) && slots_[playback.channel].paused;
}

bool Mixer::looping(Playback playback) const {
    return holds(playback) && slots_[playback.channel].loop;
}

void Mixer::setPaused(Playback playback, bool paused) {
    if (!holds(playback)) return;
    Slot& slot = slots_[playback.channel];
    // Needed for the silent clock: pausing twice would count the time since resumedAt twice.
    if (slot.paused == paused) return;
    if (live_) {
        if (paused) {
            mix().pause(playback.channel);
        } else {
            mix().resume(playback.channel);
        }
    } else if (paused) {
        slot.playedBeforePause += Clock::now() - slot.resumedAt;
    } else {
        slot.resumedAt = Clock::now();
    }
    slot.paused = paused;
}

void Mixer::setVolume(Playback playback, float volume) {
    if (live_ && holds(playback)) mix().volume(playback.channel, mixVolume(volume));
}

void Mixer::setPitch(Playback playback, float pitch) {
    if (!holds(playback)) return;
    // Only live loops have an effect, so for one-shots and silent playbacks this changes nothing.
    if (PitchEffect* effect = slots_[playback.channel].effect.get()) {
        effect->pitch.store(pitch, std::memory_order_relaxed);
    }
}

int Mixer::busyChannels() const {
    int count = 0;
    for (int channel = 0; channel < kChannels; ++channel)
        count += busy(channel) ? 1 : 0;
    return count;
}

void Mixer::close() {
    for (int channel = 0; channel < kChannels; ++channel)
        release(channel);
    // Cleared last, because release halts the SDL_mixer channels only while live_ is set. A second
    // close finds just empty slots, so the destructor may follow an explicit one.
    live_ = false;
}

}  // namespace platform::audio
