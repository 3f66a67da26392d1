/*
 * Exercises the life of an audio device: switched off, failing to open, opening on whatever the
 * machine has, competing for the single mixer, and feeding real output. The tests compare SDL's
 * own state and counts of log lines from before and after each step, because both belong to the
 * whole process rather than to one device. The driver is chosen through an environment variable
 * that outlives the test setting it, so each test that opens a device sets or clears the variable
 * first. The last test hooks SDL_mixer's final mix and measures the samples, which shows that
 * pitch, volume and pause change the sound and not just the stored settings.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Clip.h"
#include "platform/audio/SignalAnalysis.h"
#include "platform/audio/Source.h"
#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using platform::audio::AudioDef;
using platform::audio::AudioDevice;
using platform::audio::Clip;
using platform::audio::Source;
using namespace audiotest;

// Counts across the whole log history, so callers take a count first and compare against it; an
// absolute number would depend on which tests ran earlier.
std::size_t audioWarnings() {
    std::size_t n = 0;
    for (const auto& line : platform::log::history()) {
        if (line.severity == platform::log::Severity::Warning && line.text.starts_with("audio:"))
            ++n;
    }
    return n;
}

TEST(AudioDevice, DisabledNeverTouchesSdlAudio) {
    // The later checks mean something only if SDL audio is down at the start; a device left open
    // by an earlier test would fail here.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    const std::size_t warnings = audioWarnings();
    {
        AudioDevice device(AudioDef{.enabled = false});
        EXPECT_FALSE(device.sounding());
        Source source(device);
        EXPECT_TRUE(source.play(Clip::click()));
        EXPECT_TRUE(source.isPlaying());
        // A silent device still hands out channels and counts them, so game code sees the same
        // state as with sound.
        EXPECT_EQ(device.busyChannels(), 1);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(audioWarnings(), warnings);
}

std::size_t silentLines() {
    return platform::log::count("audio: no sound device; the game runs silent");
}

// No sound device is no fault of the player's: one info line, no warning.
TEST(AudioDevice, FailedOpenSaysSoOnceAndRunsSilent) {
    // SDL has no driver of this name, so opening fails the same way on machines with and without a
    // sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::size_t warnings = audioWarnings();
    const std::size_t silent = silentLines();
    AudioDevice device;
    EXPECT_FALSE(device.sounding());
    EXPECT_EQ(silentLines(), silent + 1);
    EXPECT_EQ(audioWarnings(), warnings);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed open leaves SDL audio as it was";

    Source music(device);
    EXPECT_TRUE(music.play(sineClip(441.0, 4400), true));
    EXPECT_TRUE(music.isPlaying());
    // Playing on the silent device must not report the missing sound device a second time.
    EXPECT_EQ(silentLines(), silent + 1);
}

// Whatever this machine has: a real sound card opens without complaint, none gives
// exactly the one line. Either way the device is usable, and the sound library's own
// messages (ALSA prints eight lines when there is no card) never reach the terminal.
TEST(AudioDevice, DefaultDriverOpensOrFallsBackQuietly) {
    // The empty string stands for no override: the variable is removed and SDL picks a driver
    // itself.
    for (const char* driver : {"alsa", ""}) {
        SCOPED_TRACE(*driver ? driver : "SDL's choice");
        if (*driver)
            setenv("SDL_AUDIODRIVER", driver, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        const std::size_t silent = silentLines();
        // The capture spans just the constructor, since that is when the sound library would print
        // its complaints.
        testing::internal::CaptureStderr();
        auto device = std::make_unique<AudioDevice>();
        const std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
        // A device that sounds adds no line and one that fell back adds one, so the test passes
        // with or without a card.
        EXPECT_EQ(silentLines(), silent + (device->sounding() ? 0 : 1));
    }
    unsetenv("SDL_AUDIODRIVER");
    const std::size_t warnings = audioWarnings();
    AudioDevice device;
    EXPECT_EQ(audioWarnings(), warnings);
    Source source(device);
    source.setVolume(0.0f);  // a developer's real speakers stay quiet
    EXPECT_TRUE(source.play(sineClip(441.0, 4400), true));
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioDevice, OnlyOneDeviceOpensTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto first = std::make_unique<AudioDevice>();
    if (!first->sounding()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    Source a(*first);
    ASSERT_TRUE(a.play(sineClip(441.0, 4400), true));
    {
        // Finding the mixer taken is logged as a warning, unlike a missing sound card, which gives
        // an info line.
        const std::size_t warnings = audioWarnings();
        AudioDevice second;
        EXPECT_FALSE(second.sounding());
        EXPECT_EQ(audioWarnings(), warnings + 1);
        Source b(second);
        EXPECT_TRUE(b.play(sineClip(441.0, 4400), true));
    }
    EXPECT_TRUE(first->sounding());
    EXPECT_TRUE(a.isPlaying()) << "the second device's teardown must not close the first";
    // Asks SDL_mixer directly, so the device's own bookkeeping cannot hide a mixer that was closed
    // underneath it.
    EXPECT_EQ(Mix_Playing(a.channel()), 1);

    // The source is still alive here and is destroyed after its device, so its cleanup must cope
    // with the device being gone.
    first.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    AudioDevice again;
    EXPECT_TRUE(again.sounding()) << "closing frees the mixer for the next device";
}

// Listens to what the dummy driver is fed, after SDL_mixer has mixed every channel.
class OutputCapture {
public:
    // SDL_mixer calls the hook from its audio thread with a bare pointer to this object. Declare
    // the capture after the device, so that it is destroyed first and unhooks before the mixer
    // closes.
    OutputCapture() { Mix_SetPostMix(&OutputCapture::record, this); }
    ~OutputCapture() { Mix_SetPostMix(nullptr, nullptr); }

    // Drops what was heard so far and waits for `frames` fresh frames.
    std::vector<std::int16_t> next(std::size_t frames) {
        {
            std::lock_guard lock(mutex_);
            heard_.clear();
        }
        // Skip two buffers that may have been mixed before the caller's last change.
        const std::size_t wanted = (frames + 2048) * 2;
        // For 8192 frames this waits for (8192 + 2048) * 2 = 20480 samples; the first 4096 are
        // dropped and 16384 returned. The lock is taken anew for each poll, so the audio thread
        // can append in between.
        waitFor([&] {
            std::lock_guard lock(mutex_);
            return heard_.size() >= wanted;
        });
        std::lock_guard lock(mutex_);
        // A timeout gives an empty vector, which callers must check before measuring.
        if (heard_.size() < wanted) return {};
        return {heard_.begin() + 2048 * 2, heard_.begin() + static_cast<std::ptrdiff_t>(wanted)};
    }

private:
    static void record(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<OutputCapture*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        std::lock_guard lock(capture->mutex_);
        // The length arrives in bytes and each sample takes two, so 4096 bytes are 2048 samples,
        // or 1024 stereo frames.
        capture->heard_.insert(capture->heard_.end(), samples, samples + bytes / 2);
    }

    std::mutex mutex_;
    std::vector<std::int16_t> heard_;
};

TEST(AudioDevice, PitchAndVolumeReachTheMixedOutput) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    if (!device.sounding()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    OutputCapture capture;
    Source hum(device);
    ASSERT_TRUE(hum.play(sineClip(441.0, 4400), true));  // 44 whole cycles

    const std::vector<std::int16_t> plain = capture.next(8192);
    ASSERT_FALSE(plain.empty()) << "the dummy driver stopped mixing";
    EXPECT_NEAR(dominantHz(mono(plain), 0, 8192), 441.0, 441.0 * 0.02);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so this also shows that
    // full volume leaves the level unchanged.
    EXPECT_NEAR(rms(mono(plain), 0, 8192), 0.5 / std::sqrt(2.0), 0.02);

    hum.setPitch(2.0f);
    const std::vector<std::int16_t> raised = capture.next(8192);
    ASSERT_FALSE(raised.empty());
    EXPECT_NEAR(dominantHz(mono(raised), 0, 8192), 882.0, 882.0 * 0.02);

    hum.setVolume(0.0f);
    const std::vector<std::int16_t> muted = capture.next(4096);
    ASSERT_FALSE(muted.empty());
    EXPECT_EQ(peak(muted), 0.0);

    // Volume goes back up before pausing; otherwise the silence measured next could come from the
    // mute.
    hum.setVolume(1.0f);
    hum.setPaused(true);
    const std::vector<std::int16_t> paused = capture.next(4096);
    ASSERT_FALSE(paused.empty());
    EXPECT_EQ(peak(paused), 0.0);
}

}  // namespace
