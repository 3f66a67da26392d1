/*
 * Checks the built-in sound clips by measuring their samples rather than comparing them with
 * stored recordings. A table drives the checks shared by the generators listed in it: length,
 * loudness, and clean ends or a clean loop seam. Separate tests then cover what is particular to
 * one sound, such as the direction of its melody or the pitch of a beep. Frequencies are read from
 * short time windows, so changing a clip's timing can move a note out of the window that looks for
 * it.
 */
#include "platform/audio/Clip.h"

#include "platform/audio/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using platform::audio::Clip;
using namespace audiotest;

// One row per generator. The loops flag decides whether the clip's ends are checked as a seam or
// as silence.
struct Generator {
    const char* name;
    Clip (*make)();
    double minSeconds;
    double maxSeconds;
    bool loops;
};

const Generator kGenerators[] = {
    {"click", &Clip::click, 0.030, 0.050, false},
    {"warning", &Clip::warning, 0.15, 0.6, false},
    {"success", &Clip::success, 0.4, 1.5, false},
    {"fail", &Clip::fail, 0.4, 1.5, false},
    {"musicLoop", &Clip::musicLoop, 16.0, 30.0, true},
    {"engineHum", &Clip::engineHum, 0.5, 5.0, true},
};

// googletest finds this by argument lookup and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const Generator& g, std::ostream* os) {
    *os << g.name;
}

class AudioClipGenerator : public testing::TestWithParam<Generator> {};

TEST_P(AudioClipGenerator, IsAudibleWithinLengthAndBelowFullScale) {
    const Generator& g = GetParam();
    const Clip clip = g.make();
    EXPECT_GE(clip.seconds(), g.minSeconds);
    EXPECT_LE(clip.seconds(), g.maxSeconds);
    ASSERT_EQ(clip.samples().size(), clip.frames() * 2);
    EXPECT_DOUBLE_EQ(clip.seconds(), static_cast<double>(clip.frames()) / kRate);

    // Headroom: several of these may sound at once and SDL clips the sum.
    const double loudest = peak(clip.samples());
    EXPECT_LT(loudest, 0.9);
    EXPECT_GT(loudest, 0.2);
    // The peak covers both channels together, so a clip with one dead side could pass it; the RMS
    // is therefore taken per side.
    for (int c = 0; c < 2; ++c) {
        EXPECT_GT(rms(channel(clip.samples(), c), 0, clip.frames()), 0.02) << "channel " << c;
    }
}

// Second difference of the loop played end to start, at frame i (which may be
// negative or past the end). Smooth audio keeps it small; a jump shows at full size.
double bend(const std::vector<double>& x, long i) {
    const long n = static_cast<long>(x.size());
    // The remainder of a negative number is negative in C++, hence the second step: with n = 100,
    // j = -1 gives (-1 + 100) % 100 = 99, the last frame.
    auto at = [&](long j) { return x[static_cast<std::size_t>(((j % n) + n) % n)]; };
    return at(i) - 2.0 * at(i - 1) + at(i - 2);
}

// A loop must run from its last sample into its first with no more of a bend than the
// music has anyway around that point; a note cut off at the end shows up here.
TEST_P(AudioClipGenerator, LoopSeamIsContinuousAndOneShotsStartAndEndSilent) {
    const Generator& g = GetParam();
    const Clip clip = g.make();
    // The scan below covers 512 frames on each side of the seam; a shorter loop would wrap round
    // and count frames twice.
    ASSERT_GT(clip.frames(), 1024u);
    for (int c = 0; c < 2; ++c) {
        const std::vector<double> x = channel(clip.samples(), c);
        if (g.loops) {
            // Just these two differences span the join: frame 0 uses the last two samples and
            // frame 1 uses the last one.
            const double seam = std::max(std::abs(bend(x, 0)), std::abs(bend(x, 1)));
            double around = 0.0;
            for (long i = -512; i < 512; ++i) {
                // The seam is left out of its own yardstick, or a jump would raise the limit it is
                // tested against.
                if (i != 0 && i != 1) around = std::max(around, std::abs(bend(x, i)));
            }
            // The values are in sample units: a bend of 40 nearby allows 62 at the seam. The added
            // 2 leaves room for rounding where the music is almost still.
            EXPECT_LE(seam, 1.5 * around + 2.0) << "channel " << c << ", bend nearby " << around;
        } else {
            // One percent of full scale is about 327 sample units, small enough for a one-shot to
            // begin and end without a click.
            EXPECT_LT(std::abs(x.front()) / kFullScale, 0.01) << "channel " << c;
            EXPECT_LT(std::abs(x.back()) / kFullScale, 0.01) << "channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, AudioClipGenerator, testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, MusicNeverDropsOut) {
    const Clip music = Clip::musicLoop();
    const std::vector<double> x = mono(music.samples());
    const std::size_t window = kRate / 4;
    // The windows lie end to end, and a remainder shorter than a quarter second is not measured.
    for (std::size_t begin = 0; begin + window <= x.size(); begin += window) {
        EXPECT_GT(rms(x, begin, begin + window), 0.03)
            << "quiet at " << begin / double(kRate) << " s";
    }
}

TEST(AudioClip, GeneratorsAreDeterministic) {
    const Clip a = Clip::musicLoop();
    const Clip b = Clip::musicLoop();
    // Must stay an assertion: std::equal is given no end for b and would read past it if b were
    // shorter.
    ASSERT_EQ(a.frames(), b.frames());
    EXPECT_TRUE(std::equal(a.samples().begin(), a.samples().end(), b.samples().begin()));
}

TEST(AudioClip, WarningIsTwoTonesHighThenLow) {
    const Clip warning = Clip::warning();
    const std::vector<double> x = mono(warning.samples());
    const double first = dominantHz(x, kRate * 0.02, kRate * 0.10);
    const double second = dominantHz(x, kRate * 0.17, kRate * 0.25);
    ASSERT_GT(first, 0.0);
    ASSERT_GT(second, 0.0);
    EXPECT_GT(first, second * 1.15) << first << " Hz then " << second << " Hz";
}

TEST(AudioClip, SuccessRisesAndFailFalls) {
    struct Case {
        const char* name;
        Clip clip;
        bool rises;
    };
    for (const Case& c :
         {Case{"success", Clip::success(), true}, Case{"fail", Clip::fail(), false}}) {
        const std::vector<double> x = mono(c.clip.samples());
        const double early = dominantHz(x, kRate * 0.01, kRate * 0.07);
        // If a clip ends before this window, dominantHz returns 0 and the assertion below reports
        // it instead of comparing a meaningless pitch.
        const double late = dominantHz(x, kRate * 0.62, kRate * 0.70);
        ASSERT_GT(early, 0.0) << c.name;
        ASSERT_GT(late, 0.0) << c.name;
        if (c.rises) {
            // The rise must be clear: from 500 Hz early on, the late note has to exceed 650 Hz. A
            // fall needs just 5 percent, so 500 Hz must drop below 475.
            EXPECT_GT(late, early * 1.3) << c.name << ": " << early << " -> " << late;
        } else {
            EXPECT_LT(late, early * 0.95) << c.name << ": " << early << " -> " << late;
        }
    }
}

TEST(AudioClip, TheSensorBeepIsShortHighAndEndsInSilence) {
    // The pairs follow MIDI numbering with note 69 at 440 Hz: 93 is 24 semitones higher, two
    // octaves, so 440 * 4 = 1760.
    for (const auto& [note, hz] : {std::pair{93, 1760.0}, std::pair{90, 1480.0}}) {
        SCOPED_TRACE(note);
        const Clip beep = Clip::sensorBeep(note);
        const std::vector<double> x = mono(beep.samples());
        EXPECT_LT(beep.seconds(), 0.1);  // a quick run of them must stay apart
        // Neighbouring semitones lie more than 80 Hz apart at these pitches, so a tolerance of 30
        // still catches a beep that is one note off.
        EXPECT_NEAR(dominantHz(x, kRate * 0.01, kRate * 0.05), hz, 30.0);
        EXPECT_LT(rms(x, x.size() - 64, x.size()), 0.005);  // no click when repeated
    }
}

TEST(AudioClip, FromSamplesTakesWholeFramesOnly) {
    // Three samples make one and a half stereo frames, which is refused rather than rounded.
    EXPECT_THROW(Clip::fromSamples({1, 2, 3}), std::invalid_argument);
    const Clip clip = Clip::fromSamples({1, 2, 3, 4});
    EXPECT_EQ(clip.frames(), 2u);
    EXPECT_FALSE(clip.empty());
    EXPECT_TRUE(Clip{}.empty());
    EXPECT_TRUE(Clip::fromSamples({}).empty());
}

}  // namespace
