/*
 * Synthesizes the game's sounds as 16-bit stereo PCM and wraps each result in a Clip. Apart from
 * the engine drone, which computes its samples directly, a generator sizes a ToneBuffer in
 * seconds, adds tones with a start, length, pitch and envelope, and passes it to fromBuffer with a
 * peak level. Both routes end in fromSamples, which checks the sample count and moves the data
 * into a shared ClipData. The music reads its notes from chord and melody tables and derives their
 * start times from kBeat, so that one constant also sets the length of the loop.
 */
#include "platform/audio/Clip.h"

#include "platform/audio/ClipData.h"
#include "platform/audio/ToneBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace platform::audio {
namespace {

// Note 69 is the A at 440 Hz and twelve steps double the frequency, so 81 gives 880 Hz and 60
// about 261.6 Hz. The divisor has to stay 12.0: integer division would give whole groups of
// neighbouring notes the same pitch.
double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Rounds instead of truncating, so a product that lands just under a whole number does not lose a
// frame: 0.040 s gives 1764 frames.
std::size_t framesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * Clip::kSampleRate));
}

Clip fromBuffer(const ToneBuffer& buffer, float peak) {
    return Clip::fromSamples(buffer.toPcm(peak));
}

// --- music -----------------------------------------------------------------------------

// 140 BPM puts a beat on a whole number of samples (18900), so every note starts
// exactly on the grid and the 16-bar loop is exactly 64 beats long.
constexpr double kBeat = 60.0 / 140.0;
// Sets both the size of kProgression and the length of the music buffer. Bars in the tables count
// from 0, so a melody note's bar has to stay below this.
constexpr int kBars = 16;
constexpr double kBar = 4 * kBeat;

// All three parts are spelled out as MIDI notes, so a chord's major or minor quality lives only in
// this data; the functions that place the notes never work out a third.
struct Chord {
    int bass;                // MIDI note for the bass line
    std::array<int, 3> pad;  // close voicing around middle C, so the pad barely moves
    std::array<int, 4> arp;  // root, third, fifth, octave, an octave above the pad
};

constexpr Chord kC{48, {60, 64, 67}, {72, 76, 79, 84}};
constexpr Chord kG{43, {59, 62, 67}, {67, 71, 74, 79}};
constexpr Chord kAm{45, {60, 64, 69}, {69, 72, 76, 81}};
constexpr Chord kF{41, {60, 65, 69}, {65, 69, 72, 77}};
constexpr Chord kEm{40, {59, 64, 67}, {64, 67, 71, 76}};

// I-V-vi-IV twice, then a lift through IV-V-iii-vi that ends on V, which leads
// straight back into the opening C when the track loops.
constexpr std::array<Chord, kBars> kProgression{kC, kG, kAm, kF,  kC, kG, kAm, kF,
                                                kF, kG, kEm, kAm, kF, kG, kC,  kG};

// Position and duration are in beats, with bar and beat counted from 0. {3, 1.5, 0.5, 76} starts
// 13.5 beats into the track, at about 5.79 s, and is written as half a beat long.
struct MelodyNote {
    int bar;
    double beat;
    double beats;
    int note;
};

// Bars 9-12 rest the tune and let the arpeggio carry the section.
constexpr MelodyNote kMelody[] = {
    {0, 0, 1, 76},   {0, 1, 1, 79},     {0, 2, 0.5, 76}, {0, 2.5, 0.5, 74}, {0, 3, 1, 72},
    {1, 0, 1.5, 74}, {1, 1.5, 0.5, 71}, {1, 2, 1, 74},   {1, 3, 1, 79},     {2, 0, 1, 76},
    {2, 1, 1, 72},   {2, 2, 1, 69},     {2, 3, 1, 72},   {3, 0, 1.5, 77},   {3, 1.5, 0.5, 76},
    {3, 2, 2, 72},   {4, 0, 1, 76},     {4, 1, 1, 79},   {4, 2, 2, 84},     {5, 0, 1, 83},
    {5, 1, 0.5, 81}, {5, 1.5, 0.5, 79}, {5, 2, 2, 74},   {6, 0, 1, 72},     {6, 1, 1, 76},
    {6, 2, 1.5, 81}, {6, 3.5, 0.5, 79}, {7, 0, 1, 77},   {7, 1, 1, 81},     {7, 2, 2, 84},
    {12, 0, 2, 81},  {12, 2, 2, 77},    {13, 0, 2, 79},  {13, 2, 1, 83},    {13, 3, 1, 86},
    {14, 0, 2, 84},  {14, 2, 1, 79},    {14, 3, 1, 76},  {15, 0, 3, 74},
};

void addPad(ToneBuffer& out, int bar, const Chord& chord) {
    for (int note : chord.pad) {
        // Two voices a few cents apart, spread left and right: width without reverb.
        for (int side : {-1, 1}) {
            // The detune is a ratio, so it is the same interval at any pitch: 440 Hz becomes
            // 439.34 on the left and 440.66 on the right, about 5 cents apart.
            out.add({.start = bar * kBar,
                     .length = kBar - 0.1,
                     .frequency = midiHz(note) * (1.0 + 0.0015 * side),
                     .wave = Wave::Soft,
                     .gain = 0.05f,
                     .pan = 0.6f * static_cast<float>(side),
                     .attack = 0.25,
                     .release = 0.5});
        }
    }
}

void addBass(ToneBuffer& out, int bar, const Chord& chord) {
    struct Hit {
        double beat;
        double beats;
        int offset;
    };
    // Offsets are semitones above the chord's bass note. Only the root, fifth (7) and octave (12)
    // are used, which fit major and minor chords alike; over kC the bar plays 48, 48, 55, 60, 55.
    static constexpr Hit kPattern[] = {
        {0, 1, 0}, {1.5, 0.5, 0}, {2, 1, 7}, {3, 0.5, 12}, {3.5, 0.5, 7}};
    for (const Hit& hit : kPattern) {
        // Scaling the length by 0.85 leaves a gap before the next hit even where the pattern has
        // none: a one-beat note lasts about 0.36 s of its 0.43 s.
        out.add({.start = bar * kBar + hit.beat * kBeat,
                 .length = hit.beats * kBeat * 0.85,
                 .frequency = midiHz(chord.bass + hit.offset),
                 .wave = Wave::Soft,
                 .gain = 0.24f,
                 .attack = 0.006,
                 .decay = 0.25,
                 .sustain = 0.6f,
                 .release = 0.05});
    }
}

void addArpeggio(ToneBuffer& out, int bar, const Chord& chord, float gain) {
    // Indices into chord.arp, one per half beat, so the eight of them fill the four-beat bar. Over
    // kC they give 72, 76, 79, 84, 79, 76, 79, 76.
    static constexpr int kOrder[] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int step = 0; step < 8; ++step) {
        // kBeat is a double, so step * kBeat / 2 keeps the half beats: step 3 falls 1.5 beats into
        // the bar.
        out.add({.start = bar * kBar + step * kBeat / 2,
                 .length = 0.12,
                 .frequency = midiHz(chord.arp[kOrder[step]]),
                 .wave = Wave::Pluck,
                 .gain = gain,
                 .pan = step % 2 == 0 ? -0.35f : 0.35f,
                 .attack = 0.003,
                 .decay = 0.08,
                 .sustain = 0.0f,
                 .release = 0.06});
    }
}

void addDrums(ToneBuffer& out, int bar) {
    // The kick sits on the first and third beats; its pitch drops from 140 to 48 Hz, which makes a
    // thump rather than a steady tone.
    for (int beat : {0, 2}) {
        out.add({.start = bar * kBar + beat * kBeat,
                 .length = 0.12,
                 .frequency = 140.0,
                 .endFrequency = 48.0,
                 .gain = 0.35f,
                 .attack = 0.002,
                 .decay = 0.06,
                 .sustain = 0.0f,
                 .release = 0.04});
    }
    // Short noise ticks halfway between the beats, at 0.5, 1.5, 2.5 and 3.5, so they never start
    // together with a kick.
    for (int beat = 0; beat < 4; ++beat) {
        out.add({.start = bar * kBar + (beat + 0.5) * kBeat,
                 .length = 0.01,
                 .wave = Wave::Noise,
                 .gain = 0.05f,
                 .pan = 0.2f,
                 .attack = 0.002,
                 .release = 0.035});
    }
}

void addMelody(ToneBuffer& out) {
    for (const MelodyNote& m : kMelody) {
        // Each note sounds for 90% of its written length, so repeated or adjacent notes stay
        // separate: one beat lasts about 0.39 s.
        out.add({.start = m.bar * kBar + m.beat * kBeat,
                 .length = m.beats * kBeat * 0.9,
                 .frequency = midiHz(m.note),
                 .wave = Wave::Soft,
                 .gain = 0.15f,
                 .pan = 0.1f,
                 .attack = 0.02,
                 .decay = 0.3,
                 .sustain = 0.7f,
                 .release = 0.08,
                 .vibratoHz = 5.0,
                 .vibratoDepth = 0.003});
    }
}

}  // namespace

// Takes the vector by value and moves it on, so a caller that moves its samples in pays for no
// copy. An empty vector passes the check, since zero is even, and gives a clip whose empty() is
// true.
Clip Clip::fromSamples(std::vector<std::int16_t> interleavedStereo) {
    if (interleavedStereo.size() % 2 != 0) {
        throw std::invalid_argument("stereo clip needs an even sample count");
    }
    return Clip(std::make_shared<ClipData>(std::move(interleavedStereo)));
}

// The span points into the shared ClipData, so it stays valid only while a Clip or another owner
// keeps that data alive. A default-constructed Clip has no data and yields an empty span.
std::span<const std::int16_t> Clip::samples() const {
    if (!data_) return {};
    return data_->pcm();
}

std::size_t Clip::frames() const {
    return data_ ? data_->frames() : 0;
}

double Clip::seconds() const {
    return static_cast<double>(frames()) / kSampleRate;
}

// Length plus release comes to 0.038 s for both tones, which fits the 0.040 s buffer.
Clip Clip::click() {
    ToneBuffer out(framesFor(0.040), false);
    // A bright tick over a short low knock; both gone within a few milliseconds.
    out.add({.length = 0.030,
             .frequency = 1900.0,
             .gain = 0.6f,
             .attack = 0.0008,
             .decay = 0.006,
             .sustain = 0.0f,
             .release = 0.008});
    out.add({.length = 0.030,
             .frequency = 950.0,
             .gain = 0.4f,
             .attack = 0.0015,
             .decay = 0.010,
             .sustain = 0.0f,
             .release = 0.008});
    return fromBuffer(out, 0.35f);
}

Clip Clip::musicLoop() {
    // 16 bars come to exactly 1,209,600 frames, so the loop point falls on the beat. This is the
    // one generator that passes true as ToneBuffer's second argument.
    ToneBuffer out(framesFor(kBars * kBar), true);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[bar];
        addPad(out, bar, chord);
        addBass(out, bar, chord);
        // The arpeggio is louder from the ninth bar on, just where the melody falls silent for
        // four bars, and keeps that level when the tune returns.
        addArpeggio(out, bar, chord, bar < 8 ? 0.05f : 0.09f);
        addDrums(out, bar);
    }
    addMelody(out);
    // Headroom for the effects mixed on top of it.
    return fromBuffer(out, 0.55f);
}

// The first beep's length and release add up to 0.14 s and the second starts at 0.15 s, so the two
// stay distinct. Notes 83 and 78 are about 988 and 740 Hz.
Clip Clip::warning() {
    ToneBuffer out(framesFor(0.32), false);
    out.add({.start = 0.0,
             .length = 0.12,
             .frequency = midiHz(83),
             .wave = Wave::Square,
             .gain = 0.5f,
             .attack = 0.004,
             .release = 0.02});
    out.add({.start = 0.15,
             .length = 0.12,
             .frequency = midiHz(78),
             .wave = Wave::Square,
             .gain = 0.5f,
             .attack = 0.004,
             .release = 0.03});
    return fromBuffer(out, 0.5f);
}

Clip Clip::engineHum() {
    // One second, and every component a whole number of hertz, so the loop holds a
    // whole number of cycles of each and its end meets its start exactly.
    constexpr int kFrames = kSampleRate;
    // The harmonics below are multiples of this, from 50 up to 400 Hz. It has to stay a whole
    // number, or the one-second loop would end partway through a cycle and click.
    constexpr double kFundamental = 50.0;
    constexpr std::array<double, 8> kHarmonics{1.0, 0.6, 0.38, 0.25, 0.14, 0.09, 0.05, 0.03};
    std::vector<float> mono(kFrames);
    float loudest = 0.0f;
    for (int i = 0; i < kFrames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double sum = 0.0;
        for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
            const double n = static_cast<double>(h + 1);
            // The phase offset 0.7 * n differs for each harmonic, so they do not all cross zero
            // together at the start of the loop.
            sum +=
                kHarmonics[h] * std::sin(2.0 * std::numbers::pi * kFundamental * n * t + 0.7 * n);
        }
        // A half-rate throb (uneven firing) and a slow wander keep it from sounding
        // like a test tone.
        const double throb = 1.0 + 0.22 * std::sin(2.0 * std::numbers::pi * 25.0 * t);
        // Multiplying by the throb and the wander adds only sums and differences of whole
        // frequencies; 50, 25 and 3 Hz, for instance, give 22, 28, 72 and 78 Hz. The product
        // therefore still repeats exactly after one second.
        const double wander = 1.0 + 0.06 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
        mono[i] = static_cast<float>(sum * throb * wander);
        loudest = std::max(loudest, std::abs(mono[i]));
    }
    // The scale needs the peak of the whole second, which is why the signal is first kept as
    // floats and converted in a second pass. The loudest sample lands at about 16384, half of full
    // scale, so the conversion to 16 bits cannot overflow.
    const float scale = 0.5f * 32767.0f / loudest;
    std::vector<std::int16_t> pcm(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        // The same value goes to left and right, so the drone sits in the centre.
        pcm[i * 2] = pcm[i * 2 + 1] = static_cast<std::int16_t>(std::lround(mono[i] * scale));
    }
    return fromSamples(std::move(pcm));
}

Clip Clip::success() {
    ToneBuffer out(framesFor(0.95), false);
    constexpr double kStep = 0.09;
    // A C major arpeggio, C, E and G at 0, 0.09 and 0.18 s; the landing note, the C an octave
    // above the first, follows at 0.27 s.
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        out.add({.start = i * kStep,
                 .length = 0.08,
                 .frequency = midiHz(notes[i]),
                 .wave = Wave::Bell,
                 .gain = 0.4f,
                 .attack = 0.003,
                 .decay = 0.12,
                 .sustain = 0.3f,
                 .release = 0.08});
    }
    // The landing note, with a quiet third and fifth under it.
    out.add({.start = 3 * kStep,
             .length = 0.4,
             .frequency = midiHz(84),
             .wave = Wave::Bell,
             .gain = 0.5f,
             .attack = 0.003,
             .decay = 0.25,
             .sustain = 0.25f,
             .release = 0.2});
    // These repeat the pitches of the second and third notes, now held as part of the chord.
    // Start, length and release come to 0.87 s, inside the 0.95 s buffer.
    for (int note : {76, 79}) {
        out.add({.start = 3 * kStep,
                 .length = 0.4,
                 .frequency = midiHz(note),
                 .gain = 0.12f,
                 .attack = 0.01,
                 .decay = 0.3,
                 .sustain = 0.2f,
                 .release = 0.2});
    }
    return fromBuffer(out, 0.6f);
}

// The note goes straight into midiHz without a range check; 93 gives 1760 Hz.
Clip Clip::sensorBeep(int note) {
    // Short and soft-edged, so a quick run of them reads as one rising urgency rather
    // than clicks.
    ToneBuffer out(framesFor(0.09), false);
    out.add({.start = 0.0,
             .length = 0.06,
             .frequency = midiHz(note),
             .wave = Wave::Soft,
             .gain = 0.5f,
             .attack = 0.004,
             .release = 0.02});
    return fromBuffer(out, 0.45f);
}

Clip Clip::fail() {
    ToneBuffer out(framesFor(1.2), false);
    constexpr double kStep = 0.2;
    // Falls by semitones, with the final 64 continuing the line at 0.6 s. Each length plus release
    // is 0.2 s, exactly one step, so the notes join without a gap.
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        out.add({.start = i * kStep,
                 .length = 0.16,
                 .frequency = midiHz(notes[i]),
                 .wave = Wave::Soft,
                 .gain = 0.5f,
                 .attack = 0.01,
                 .decay = 0.2,
                 .sustain = 0.7f,
                 .release = 0.04});
    }
    // The last note sags and wobbles: disappointed, not harsh.
    out.add({.start = 3 * kStep,
             .length = 0.45,
             .frequency = midiHz(64),
             .endFrequency = midiHz(64) * 0.96,
             .wave = Wave::Soft,
             .gain = 0.5f,
             .attack = 0.01,
             .decay = 0.4,
             .sustain = 0.6f,
             .release = 0.12,
             .vibratoHz = 6.0,
             .vibratoDepth = 0.006});
    return fromBuffer(out, 0.55f);
}

}  // namespace platform::audio
