// The synthesised sources: pitch, length, envelopes, noise, seamless sequence loops and
// sequences that render as they play.
#include <gtest/gtest.h>

#include "AudioMeasure.h"
#include "engine/audio/Synth.h"

namespace trio {
namespace {

using test::Peak;
using test::Pitch;
using test::Rms;

Recipe Tone(Waveform w, double frequency, double duration = 0.3) {
    Recipe r;
    r.kind = Recipe::Kind::Tone;
    r.waveform = w;
    r.frequency = frequency;
    r.duration = duration;
    return r;
}

TEST(NoteFrequency, ReadsNoteNames) {
    struct Case {
        const char* name;
        double hz;
    };
    const Case cases[] = {
        {"A4", 440.0},    {"A3", 220.0},    {"C4", 261.626},  {"C#4", 277.183}, {"Db4", 277.183},
        {"Bb2", 116.541}, {"B#3", 261.626}, {"G9", 12543.85}, {"C-1", 8.176},
    };
    for (const Case& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.hz, 0.01) << c.name;
    for (const char* bad : {"", "A", "H4", "a4", "C#", "C4x", "C123", "Cb"})
        EXPECT_EQ(NoteFrequency(bad), 0) << bad;
}

TEST(RenderRecipe, EveryWaveformSoundsAtItsFrequency) {
    for (Waveform w : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw})
        for (double f : {110.0, 440.0, 1000.0}) {
            Sound s = RenderRecipe(Tone(w, f));
            EXPECT_EQ(s.samples.size(), 14400u);
            EXPECT_NEAR(Pitch(s.samples, 0.1, 0.2), f, f * 0.005) << static_cast<int>(w) << " at " << f;
            EXPECT_LE(Peak(s.samples), 1.2f);
        }
}

TEST(RenderRecipe, OverridesPitchAndLengthForNotes) {
    Sound s = RenderRecipe(Tone(Waveform::Sine, 440, 1.0), 330, 0.5);
    EXPECT_EQ(s.samples.size(), 24000u);
    EXPECT_NEAR(Pitch(s.samples, 0.1, 0.2), 330, 1.5);
}

TEST(RenderRecipe, PartialsAddOvertones) {
    Recipe r = Tone(Waveform::Sine, 200);
    r.partials = {{1.0, 1.0f}, {2.0, 1.0f}};
    Sound both = RenderRecipe(r);
    // Two equal sines: twice the energy of one, and the period of the lower.
    EXPECT_NEAR(Rms(both.samples, 0.05, 0.25), 1.0, 0.01);
    EXPECT_NEAR(Pitch(both.samples, 0.05, 0.25), 200, 1);
    r.partials = {{1.0, 1.0f}, {200.0, 1.0f}};  // 40 kHz: above the band, left out
    EXPECT_NEAR(Rms(RenderRecipe(r).samples, 0.05, 0.25), std::sqrt(0.5), 0.01);
}

TEST(RenderRecipe, ChirpGlidesBetweenItsEnds) {
    Recipe r = Tone(Waveform::Sine, 200, 1.0);
    r.glideTo = 800;
    Sound s = RenderRecipe(r);
    EXPECT_NEAR(Pitch(s.samples, 0.0, 0.05), 207, 10);
    // Exponential: the middle is the geometric mean.
    EXPECT_NEAR(Pitch(s.samples, 0.475, 0.525), 400, 15);
    EXPECT_NEAR(Pitch(s.samples, 0.95, 1.0), 780, 30);
}

TEST(RenderRecipe, EnvelopeShapesTheLevel) {
    Recipe r = Tone(Waveform::Sine, 500, 1.0);
    r.envelope = {0.2f, 0.0f, 1.0f, 0.2f};
    Sound s = RenderRecipe(r);
    EXPECT_LT(std::abs(s.samples.front()), 1e-6f);
    EXPECT_LT(std::abs(s.samples.back()), 1e-3f);
    EXPECT_NEAR(Rms(s.samples, 0.0, 0.2) / Rms(s.samples, 0.4, 0.6), 1 / std::sqrt(3.0), 0.02);

    // Decay to a sustain of 0.25: after the decay the level sits there.
    r.envelope = {0.0f, 0.2f, 0.25f, 0.0f};
    Sound decayed = RenderRecipe(r);
    EXPECT_NEAR(Rms(decayed.samples, 0.5, 0.9), 0.25 * std::sqrt(0.5), 0.01);

    // An attack and release longer than the sound share it.
    r.duration = 0.1;
    r.envelope = {0.3f, 0.0f, 1.0f, 0.3f};
    Sound squeezed = RenderRecipe(r);
    EXPECT_EQ(squeezed.samples.size(), 4800u);
    EXPECT_GT(Peak(squeezed.samples), 0.8f);
}

TEST(RenderRecipe, PluckRingsInTuneAndDies) {
    for (double f : {110.0, 440.0, 880.0, 1760.0}) {
        Recipe r;
        r.kind = Recipe::Kind::Pluck;
        r.frequency = f;
        r.duration = 1.0;
        r.ringTime = 0.8;
        Sound s = RenderRecipe(r);
        EXPECT_NEAR(Pitch(s.samples, 0.05, 0.15), f, f * 0.006) << f;
        double early = Rms(s.samples, 0.0, 0.1), late = Rms(s.samples, 0.8, 0.9);
        EXPECT_GT(early, 0.01) << f;
        // 60 dB down in 0.8 s: about 50 dB between the two windows.
        EXPECT_LT(late, early * 0.02) << f;
    }
}

TEST(RenderRecipe, NoiseIsRepeatableAndFiltered) {
    Recipe r;
    r.kind = Recipe::Kind::Noise;
    r.duration = 0.5;
    EXPECT_EQ(RenderRecipe(r).samples, RenderRecipe(r).samples);
    Recipe other = r;
    other.seed = 2;
    EXPECT_NE(RenderRecipe(r).samples, RenderRecipe(other).samples);

    // Sample-to-sample change measures high frequencies: a low-pass removes most.
    auto roughness = [](const Sound& s) {
        double sum = 0;
        for (size_t i = 1; i < s.samples.size(); ++i) sum += std::abs(s.samples[i] - s.samples[i - 1]);
        return sum / static_cast<double>(s.samples.size());
    };
    double white = roughness(RenderRecipe(r));
    for (NoiseColor c : {NoiseColor::Pink, NoiseColor::Brown}) {
        Recipe coloured = r;
        coloured.color = c;
        Sound s = RenderRecipe(coloured);
        EXPECT_LT(roughness(s), white * 0.7) << static_cast<int>(c);
        EXPECT_LE(Peak(s.samples), 1.0f) << static_cast<int>(c);
        EXPECT_GT(Rms(s.samples), 0.02) << static_cast<int>(c);
    }
    Recipe low = r;
    low.lowpass = 500;
    EXPECT_LT(roughness(RenderRecipe(low)), white * 0.1);
    // Brown noise is mostly low: a high-pass leaves little of it.
    Recipe brown = r;
    brown.color = NoiseColor::Brown;
    Recipe high = brown;
    high.highpass = 4000;
    EXPECT_LT(Rms(RenderRecipe(high).samples), Rms(RenderRecipe(brown).samples) * 0.2);
}

TEST(RenderRecipe, SequencePlacesNotesOnTheBeat) {
    auto instrument = std::make_shared<Recipe>(Tone(Waveform::Sine, 440));
    instrument->envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    Recipe r;
    r.kind = Recipe::Kind::Sequence;
    r.bpm = 120;  // half a second per beat
    r.beats = 4;
    r.tracks.push_back({instrument, {{1, 1, {330.0}, 1}, {2, 0.5, {}, 0.5f}}, 1});
    Sound s = RenderRecipe(r);
    ASSERT_EQ(s.samples.size(), 96000u);
    EXPECT_LT(Rms(s.samples, 0.0, 0.49), 1e-6);
    EXPECT_NEAR(Pitch(s.samples, 0.55, 0.95), 330, 2);
    // A note without a pitch plays the instrument's own, at its velocity.
    EXPECT_NEAR(Pitch(s.samples, 1.05, 1.2), 440, 2);
    EXPECT_NEAR(Rms(s.samples, 1.05, 1.2), 0.5 * std::sqrt(0.5), 0.01);
    EXPECT_LT(Rms(s.samples, 1.3, 2.0), 1e-6);
}

TEST(RenderRecipe, SequenceChordsSoundTogether) {
    auto instrument = std::make_shared<Recipe>(Tone(Waveform::Sine, 440));
    Recipe r;
    r.kind = Recipe::Kind::Sequence;
    r.bpm = 60;
    r.beats = 1;
    r.tracks.push_back({instrument, {{0, 1, {200.0, 300.0}, 1}}, 1});
    Sound s = RenderRecipe(r);
    EXPECT_NEAR(Rms(s.samples, 0.2, 0.8), 1.0, 0.01);
    EXPECT_NEAR(Pitch(s.samples, 0.2, 0.8), 100, 1);  // the common period of 200 and 300 Hz
}

TEST(RenderRecipe, LoopingSequenceWrapsRingingTailsOntoItsStart) {
    auto ringing = std::make_shared<Recipe>(Tone(Waveform::Sine, 440, 1.0));
    ringing->fixedDuration = true;
    ringing->envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    Recipe r;
    r.kind = Recipe::Kind::Sequence;
    r.bpm = 60;
    r.beats = 2;
    r.tracks.push_back({ringing, {{1.5, 0.5, {}, 1}}, 1});
    Sound once = RenderRecipe(r);
    EXPECT_EQ(once.samples.size(), 120000u);  // played once, the tail extends it
    EXPECT_LT(Rms(once.samples, 0.0, 0.4), 1e-6);

    r.loop = true;
    Sound loop = RenderRecipe(r);
    ASSERT_EQ(loop.samples.size(), 96000u);
    EXPECT_NEAR(Rms(loop.samples, 0.0, 0.45), std::sqrt(0.5), 0.01);
    EXPECT_LT(Rms(loop.samples, 0.55, 1.45), 1e-6);
    // No step where the loop joins: the last sample leads into the first like any other.
    float join = std::abs(loop.samples.front() - loop.samples.back());
    EXPECT_LT(join, 2 * std::sin(3.1416f * 440 / kSampleRate) + 1e-3f);
}

TEST(MakeSound, ASequenceRendersWhatIsAboutToPlayAndEndsAsIfMadeWhole) {
    auto ringing = std::make_shared<Recipe>(Tone(Waveform::Sine, 440, 1.0));
    ringing->fixedDuration = true;
    auto plucked = std::make_shared<Recipe>();
    plucked->kind = Recipe::Kind::Pluck;
    plucked->duration = 0.5;
    plucked->fixedDuration = true;
    Recipe r;
    r.kind = Recipe::Kind::Sequence;
    r.bpm = 60;
    r.beats = 4;
    r.loop = true;
    r.volume = 0.5f;
    r.tracks.push_back({ringing, {{0, 1, {220.0}, 1}, {1, 1, {330.0, 440.0}, 1}, {3.5, 1, {}, 0.5f}}, 1});
    r.tracks.push_back({plucked, {{2, 1, {}, 1}}, 1});
    const Sound whole = RenderRecipe(r);
    auto largestDifference = [&whole](const Sound& sound, double from, double to) {
        float largest = 0;
        for (size_t i = static_cast<size_t>(from * kSampleRate); i < static_cast<size_t>(to * kSampleRate);
             ++i)
            largest = std::max(largest, std::abs(sound.samples[i] - whole.samples[i]));
        return largest;
    };

    Sound played = MakeSound(r);
    ASSERT_EQ(played.samples.size(), whole.samples.size());
    EXPECT_EQ(played.ready(), 0u);
    // The first block: a tone is made only as far as it is asked for.
    played.Prepare(256);
    EXPECT_EQ(played.ready(), 256u);
    const Sound first = RenderRecipe(*ringing, 220, 1.0);
    for (size_t i = 0; i < 256; ++i) EXPECT_FLOAT_EQ(played.samples[i], first.samples[i] * 0.5f) << i;
    EXPECT_LT(Rms(played.samples, 0.01, 4.0), 1e-6);
    // The chord on the second beat, both its pitches; the pluck on the third is made whole.
    played.Prepare(96000);
    EXPECT_NEAR(Pitch(played.samples, 1.1, 1.9), 110, 1);  // the common period of 330 and 440 Hz
    played.Prepare(96001);
    EXPECT_EQ(played.ready(), 168000u) << "the next note to make begins at 3.5 s";
    EXPECT_LT(largestDifference(played, 2.0, 2.5), 1e-6f);
    // The last note's tail wraps onto the start only once that note is made.
    EXPECT_GT(std::abs(played.samples[200] - whole.samples[200]), 1e-3f);
    played.Prepare(played.samples.size());
    EXPECT_EQ(played.ready(), played.samples.size());
    EXPECT_LT(largestDifference(played, 0.0, 4.0), 1e-4f);

    Recipe tone = Tone(Waveform::Square, 300);
    const Sound direct = MakeSound(tone);
    EXPECT_EQ(direct.ready(), direct.samples.size());
    EXPECT_EQ(direct.samples, RenderRecipe(tone).samples);
}

}  // namespace
}  // namespace trio
