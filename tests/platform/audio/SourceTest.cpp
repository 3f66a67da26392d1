/*
 * Pins down how a source behaves while it plays, pauses, moves, loses its channel or outlives its
 * device. Most tests run on both a silent device and one mixing through SDL's dummy driver, so the
 * two must agree on channels, timing and state. Where real mixing is available, some tests also
 * ask SDL_mixer itself, because the source's own answers could be right while the mixer's are not.
 * A source without a channel reports -1, and a channel is held from play until the sound ends, is
 * stopped or is pushed out by another. The settings tests at the end use sources with no device at
 * all.
 */
#include "platform/audio/Source.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Clip.h"
#include "platform/audio/SignalAnalysis.h"
#include "platform/core/Log.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::audio::AudioDevice;
using platform::audio::Clip;
using platform::audio::Source;
using namespace audiotest;

using AudioSource = AudioBackendTest;

TEST_P(AudioSource, LoopPlaysUntilStopped) {
    Source source(*device);
    const Clip loop = sineClip(441.0, 4400);
    ASSERT_TRUE(source.play(loop, true));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.looping());
    EXPECT_GE(source.channel(), 0);
    EXPECT_LT(source.channel(), AudioDevice::kMixChannels);

    std::this_thread::sleep_for(250ms);  // more than twice the loop's length
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(device->busyChannels(), 1);

    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.looping());
    EXPECT_EQ(source.channel(), -1);
    // The channel is free as soon as stop returns, so this is checked without waiting.
    EXPECT_EQ(device->busyChannels(), 0);
}

TEST_P(AudioSource, OneShotEndsAfterItsLengthAndFreesItsChannel) {
    Source source(*device);
    const Clip shot = sineClipSeconds(440.0, 0.3);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(source.play(shot));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(source.looping());

    ASSERT_TRUE(waitFor([&] { return !source.isPlaying(); }));
    // The clip lasts 300 ms; the looser bound allows for the mixer working in whole buffers. A
    // clip that ended at once would still fail.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);
    EXPECT_EQ(source.channel(), -1);
    EXPECT_EQ(device->busyChannels(), 0);
}

TEST_P(AudioSource, PlayingAgainReusesTheSameChannel) {
    Source source(*device);
    Source other(*device);
    const Clip loop = sineClip(441.0, 4400);
    ASSERT_TRUE(other.play(loop, true));
    ASSERT_TRUE(source.play(loop, true));
    const int channel = source.channel();
    ASSERT_TRUE(source.play(sineClipSeconds(660.0, 1.0)));
    // The new sound replaces the old one in place. Taking a second channel would make three busy
    // below and use up the mixer with each replay.
    EXPECT_EQ(source.channel(), channel);
    EXPECT_FALSE(source.looping());
    EXPECT_EQ(device->busyChannels(), 2);
}

TEST_P(AudioSource, PauseHoldsThePositionAndTheChannel) {
    Source source(*device);
    const Clip shot = sineClipSeconds(440.0, 0.3);
    ASSERT_TRUE(source.play(shot));
    source.setPaused(true);
    // A paused source counts as not playing though it has not finished, so code waiting for the
    // end must check paused() as well.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.paused());

    std::this_thread::sleep_for(500ms);  // longer than the clip: it must not have ended
    EXPECT_TRUE(source.paused());
    EXPECT_GE(source.channel(), 0);
    EXPECT_EQ(device->busyChannels(), 1);

    source.setPaused(false);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(source.paused());
    // Resuming must play out the rest and then end; a position lost in the pause would leave the
    // source playing forever or stop it at once.
    EXPECT_TRUE(waitFor([&] { return !source.isPlaying(); }));

    source.setPaused(true);  // nothing playing: no effect
    EXPECT_FALSE(source.paused());
}

TEST_P(AudioSource, PlayStartsUnpaused) {
    Source source(*device);
    const Clip loop = sineClip(441.0, 4400);
    ASSERT_TRUE(source.play(loop, true));
    source.setPaused(true);
    // Playing again clears the pause; if it stuck, the new sound would start frozen and never be
    // heard.
    ASSERT_TRUE(source.play(loop, true));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FALSE(source.paused());
}

TEST_P(AudioSource, SixteenLoopsFillTheMixerAndAreNeverCutOff) {
    const Clip loop = sineClip(441.0, 4400);
    std::vector<Source> loops;
    for (int i = 0; i < AudioDevice::kMixChannels; ++i) {
        // Growing the vector relocates sources that are already playing, so the loops survive only
        // if relocation carries the playback along.
        loops.emplace_back(*device);
        ASSERT_TRUE(loops.back().play(loop, true)) << i;
    }
    const std::size_t warnings = platform::log::count("channels are playing loops");
    Source extraLoop(*device);
    Source extraShot(*device);
    EXPECT_FALSE(extraLoop.play(loop, true));
    // A one-shot is refused too, because loops are never pushed out to make room.
    EXPECT_FALSE(extraShot.play(sineClipSeconds(440.0, 1.0)));
    EXPECT_FALSE(extraLoop.isPlaying());
    EXPECT_FALSE(extraShot.isPlaying());
    EXPECT_EQ(extraShot.channel(), -1);
    // Two plays were refused but one line was added, so a game retrying every frame does not flood
    // the log.
    EXPECT_EQ(platform::log::count("channels are playing loops"), warnings + 1) << "warned once";
    for (const Source& s : loops)
        EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(device->busyChannels(), AudioDevice::kMixChannels);
}

TEST_P(AudioSource, WhenFullTheOldestOneShotGivesWay) {
    const Clip loop = sineClip(441.0, 4400);
    const Clip longShot = sineClipSeconds(440.0, 5.0);
    std::vector<Source> loops;
    // Loops take all channels but one, which leaves a single place for the one-shots to compete
    // for.
    for (int i = 0; i < AudioDevice::kMixChannels - 1; ++i) {
        loops.emplace_back(*device);
        ASSERT_TRUE(loops.back().play(loop, true));
    }
    Source first(*device), second(*device), third(*device);
    ASSERT_TRUE(first.play(longShot));
    const int freeChannel = first.channel();

    ASSERT_TRUE(second.play(longShot));
    EXPECT_FALSE(first.isPlaying());
    EXPECT_EQ(first.channel(), -1);
    // The newcomer gets the very channel that was taken from the first source, which is why the
    // old owner must forget its number.
    EXPECT_EQ(second.channel(), freeChannel);

    ASSERT_TRUE(third.play(longShot));
    EXPECT_FALSE(second.isPlaying());
    EXPECT_TRUE(third.isPlaying());
    for (const Source& s : loops)
        EXPECT_TRUE(s.isPlaying());
}

TEST_P(AudioSource, AStolenSourceDoesNotTouchItsFormerChannel) {
    const Clip loop = sineClip(441.0, 4400);
    const Clip longShot = sineClipSeconds(440.0, 5.0);
    std::vector<Source> loops;
    for (int i = 0; i < AudioDevice::kMixChannels - 1; ++i) {
        loops.emplace_back(*device);
        ASSERT_TRUE(loops.back().play(loop, true));
    }
    Source victim(*device), thief(*device);
    ASSERT_TRUE(victim.play(longShot));
    ASSERT_TRUE(thief.play(longShot));
    thief.setVolume(0.75f);

    // The victim once held the channel the thief now plays on. If it still used the old number,
    // these calls would pause, quieten or stop the thief's sound.
    victim.setPaused(true);
    victim.setVolume(0.1f);
    victim.stop();
    EXPECT_TRUE(thief.isPlaying());
    EXPECT_FALSE(thief.paused());
    if (device->sounding()) {
        // Passing -1 reads the volume without changing it. SDL_mixer's scale ends at 128, so 0.75
        // gives 96; the victim's 0.1 would have given about 12.
        EXPECT_EQ(Mix_Volume(thief.channel(), -1), 96);
        EXPECT_EQ(Mix_Paused(thief.channel()), 0);
    }
}

TEST_P(AudioSource, VolumeCarriesOverAndAppliesWhilePlaying) {
    Source source(*device);
    source.setVolume(0.5f);
    ASSERT_TRUE(source.play(sineClip(441.0, 4400), true));
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
    if (device->sounding()) {
        // The volume was set before there was a channel, so play has to apply it: 0.5 * 128 = 64.
        EXPECT_EQ(Mix_Volume(source.channel(), -1), 64);
    }

    source.setVolume(0.25f);
    EXPECT_FLOAT_EQ(source.volume(), 0.25f);
    if (device->sounding()) {
        EXPECT_EQ(Mix_Volume(source.channel(), -1), 32);
    }
}

TEST_P(AudioSource, DestroyingASourceStopsItsSound) {
    {
        Source source(*device);
        ASSERT_TRUE(source.play(sineClip(441.0, 4400), true));
        EXPECT_EQ(device->busyChannels(), 1);
    }
    EXPECT_EQ(device->busyChannels(), 0);
}

TEST_P(AudioSource, MovingHandsThePlaybackOver) {
    Source a(*device);
    ASSERT_TRUE(a.play(sineClip(441.0, 4400), true));
    a.setVolume(0.5f);
    Source b = std::move(a);
    EXPECT_TRUE(b.isPlaying());
    EXPECT_FLOAT_EQ(b.volume(), 0.5f);
    EXPECT_FALSE(a.isPlaying());  // NOLINT(bugprone-use-after-move): detached by design
    // A source that was moved from is detached, so it refuses to play instead of taking a channel
    // of its own.
    EXPECT_FALSE(a.play(sineClip(441.0, 4400), true));
    EXPECT_EQ(device->busyChannels(), 1);

    Source c(*device);
    ASSERT_TRUE(c.play(sineClip(441.0, 4400), true));
    EXPECT_EQ(device->busyChannels(), 2);
    // Two channels were busy. The one c held must be released before it takes over b's, or it
    // would stay occupied with no owner.
    c = std::move(b);  // c's own sound stops; b's carries on under c
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(device->busyChannels(), 1);
}

TEST_P(AudioSource, ClipMayBeDroppedWhileItPlays) {
    Source source(*device);
    {
        const Clip loop = sineClip(441.0, 4400);
        ASSERT_TRUE(source.play(loop, true));
        // The clip goes out of scope at the closing brace, so the playback must keep the samples
        // alive itself, at a changed pitch too.
        source.setPitch(1.5f);
    }
    std::this_thread::sleep_for(150ms);  // the mixer keeps reading the loop
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_EQ(device->busyChannels(), 0);
}

TEST_P(AudioSource, EmptyClipIsRefusedAndStopsTheCurrentSound) {
    Source source(*device);
    ASSERT_TRUE(source.play(sineClip(441.0, 4400), true));
    // Refusing the clip does not keep the old sound: play ends what was running and then reports
    // failure.
    EXPECT_FALSE(source.play(Clip{}, true));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device->busyChannels(), 0);
}

TEST_P(AudioSource, SourcesOutliveTheDeviceSafely) {
    Source source(*device);
    ASSERT_TRUE(source.play(sineClip(441.0, 4400), true));
    source.setPitch(2.0f);
    // The device goes away while its mixer may still be reading the loop, so the playback has to
    // be ended as part of the teardown.
    device.reset();
    EXPECT_FALSE(source.isPlaying());
    // Still usable, silently.
    EXPECT_TRUE(source.play(sineClip(441.0, 4400), true));
    // A source whose device has gone keeps playing silently, whereas one that never had a device
    // refuses to play.
    EXPECT_TRUE(source.isPlaying());
    source.setVolume(0.3f);
    source.setPitch(0.5f);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSource, testing::Values(Backend::Silent, Backend::DummySdl),
                         backendName);

TEST(AudioSourceSettings, VolumeAndPitchAreClamped) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, volume, pitch;
    };
    // Each input goes to both setters, whose ranges differ: 1.5 is cut to 1 as a volume but kept
    // as a pitch. NaN has no nearest limit, so it becomes silence for volume and normal speed for
    // pitch.
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {-0.2f, 0.0f, Source::kMinPitch},
        {1.5f, 1.0f, 1.5f},
        {9.0f, 1.0f, Source::kMaxPitch},
        {inf, 1.0f, Source::kMaxPitch},
        {-inf, 0.0f, Source::kMinPitch},
        {nan, 0.0f, 1.0f},
        {0.0f, 0.0f, Source::kMinPitch},
    };
    Source source;  // detached: settings still hold
    for (const Case& c : cases) {
        source.setVolume(c.in);
        source.setPitch(c.in);
        EXPECT_EQ(source.volume(), c.volume) << c.in;
        EXPECT_EQ(source.pitch(), c.pitch) << c.in;
    }
}

TEST(AudioSourceSettings, DetachedSourcePlaysNothing) {
    Source source;
    EXPECT_FALSE(source.play(sineClip(441.0, 4400), true));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.channel(), -1);
    // With nothing playing there is nothing to pause, so the request is dropped and not remembered
    // for a later play.
    source.setPaused(true);
    source.stop();
    EXPECT_FALSE(source.paused());
}

}  // namespace
