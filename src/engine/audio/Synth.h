// Synthesised sound sources: tones and chirps, noise bursts, plucked strings and
// short note sequences built from them, each rendered once into mono samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trio {

// Every source and the mixer run at this rate.
inline constexpr int kSampleRate = 48000;

struct Recipe;
class SequenceRender;

// A rendered source: mono samples at kSampleRate, shared by every voice that plays it.
// A sequence renders as it plays: its samples are all there from the start, silent
// where notes are still to come, and Prepare renders the notes a voice is about to
// reach, so that a song sounds without waiting for the whole of it to be made.
struct Sound {
    Sound();
    ~Sound();
    Sound(Sound&&) noexcept;
    Sound& operator=(Sound&&) noexcept;

    std::vector<float> samples;

    double duration() const { return static_cast<double>(samples.size()) / kSampleRate; }
    // Makes frames [0, frames) final by rendering the notes that begin before them;
    // nothing for a sound made whole. The ringing tails of a looping sequence's last
    // notes wrap onto its start when those notes render: a second pass hears them.
    void Prepare(size_t frames);
    // The frames that are final: all of them once every note is in.
    size_t ready() const;

  private:
    friend Sound MakeSound(const Recipe& recipe);
    std::unique_ptr<SequenceRender> pending_;
};

enum class Waveform { Sine, Triangle, Square, Saw };
enum class NoiseColor { White, Pink, Brown };

// Attack rises linearly, decay falls exponentially towards the sustain level, the
// release ramps to silence at the end of the sound. Seconds, except sustain (0..1).
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.02f;
};

// One note of a sequence track: a start and a length in beats, and the pitches it
// sounds (several for a chord; none plays the instrument at its own pitch).
struct Note {
    double beat = 0;
    double beats = 1;
    std::vector<double> frequencies;
    float velocity = 1;
};

// A line of notes played on one instrument recipe.
struct Track {
    std::shared_ptr<const Recipe> instrument;
    std::vector<Note> notes;
    float volume = 1;
};

// How to make one source. Fields that do not apply to the kind are ignored.
struct Recipe {
    enum class Kind { Tone, Noise, Pluck, Sequence };
    Kind kind = Kind::Tone;
    float volume = 1;
    double duration = 0.2;
    // Whether the recipe fixes its own length; an instrument without one takes the note's length.
    bool fixedDuration = false;
    Envelope envelope;

    // Tone: a waveform at `frequency`, gliding exponentially to `glideTo` when that is
    // set (a chirp), with extra partials as (frequency ratio, gain) pairs.
    Waveform waveform = Waveform::Sine;
    double frequency = 440;
    double glideTo = 0;
    std::vector<std::pair<double, float>> partials{{1.0, 1.0f}};

    // Noise: a coloured burst through one-pole filters; the low-pass may sweep to lowpassTo.
    NoiseColor color = NoiseColor::White;
    double lowpass = 0;
    double lowpassTo = 0;
    double highpass = 0;
    uint32_t seed = 1;

    // Pluck: a plucked string at `frequency` that rings down by 60 dB in `ringTime`;
    // brightness (0..1) shapes the excitation.
    double ringTime = 1.5;
    float brightness = 0.5f;

    // Sequence: tracks of notes at `bpm`, `beats` long. A looping sequence wraps the
    // tails of its last notes onto its start, so that it repeats without a seam.
    double bpm = 120;
    double beats = 4;
    bool loop = false;
    std::vector<Track> tracks;
};

// Renders a recipe into samples. `frequency` and `duration`, when positive, replace the
// recipe's own (a sequence plays its instruments this way). Never fails: bad values
// were refused when the recipe was read; an empty sound comes from a zero length.
Sound RenderRecipe(const Recipe& recipe, double frequency = 0, double duration = 0);

// The sound of a recipe, ready to play: a sequence with its notes still to render as
// Prepare asks for them, every other kind rendered whole. The sound does not need the
// recipe once made.
Sound MakeSound(const Recipe& recipe);

// The frequency of a note name such as "A4", "C#3" or "Bb2" (A4 = 440 Hz); 0 when the
// name is not a note.
double NoteFrequency(const std::string& name);

}  // namespace trio
