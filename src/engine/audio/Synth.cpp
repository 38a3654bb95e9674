// Rendering of the synthesised recipes: oscillators, noise, plucked strings and sequences.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace trio {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Small deterministic generator: the same recipe always renders the same samples.
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    // A value in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ * (1.0 / 4294967296.0) * 2.0 - 1.0);
    }

  private:
    uint32_t state_;
};

size_t FrameCount(double seconds) {
    return seconds > 0 ? static_cast<size_t>(std::llround(seconds * kSampleRate)) : 0;
}

// Multiplies frames [from, from + count) of a sound of n frames lasting `duration`
// seconds, kept in `s`, by the envelope and volume.
void ApplyEnvelope(float* s, size_t from, size_t count, size_t n, const Envelope& e, double duration,
                   float volume) {
    double attack = e.attack, release = e.release;
    if (attack + release > duration && attack + release > 0) {
        double scale = duration / (attack + release);
        attack *= scale;
        release *= scale;
    }
    const size_t attackEnd = std::min(n, FrameCount(attack));
    const size_t releaseStart = n - std::min(n, FrameCount(release));
    const size_t releaseFrames = n - releaseStart;
    // The decay falls by 5 time constants over its length: a constant factor per sample.
    const double fall = e.decay > 0 ? std::exp(-5.0 / (e.decay * kSampleRate)) : 0.0;
    // How far above the sustain level the decay still is, 1 .. 0.
    double above = from > attackEnd ? std::pow(fall, static_cast<double>(from - attackEnd)) : 1.0;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = from + k;
        double gain;
        if (i < attackEnd) {
            gain = static_cast<double>(i) / static_cast<double>(attackEnd);
        } else {
            gain = e.sustain + (1.0 - e.sustain) * above;
            above *= fall;
        }
        if (i >= releaseStart) gain *= static_cast<double>(n - i) / static_cast<double>(releaseFrames);
        s[k] *= static_cast<float>(gain * volume);
    }
}

void ApplyEnvelope(std::vector<float>& samples, const Envelope& e, double duration, float volume) {
    ApplyEnvelope(samples.data(), 0, samples.size(), samples.size(), e, duration, volume);
}

// The band-limiting correction of a step at phase 0 (polyBLEP), for phase increment dt.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

template <Waveform W>
double Oscillator(double phase, double dt) {
    if constexpr (W == Waveform::Sine) {
        return std::sin(kTau * phase);
    } else if constexpr (W == Waveform::Triangle) {
        return 4.0 * std::abs(phase - 0.5) - 1.0;
    } else if constexpr (W == Waveform::Square) {
        double v = phase < 0.5 ? 1.0 : -1.0;
        double half = phase < 0.5 ? phase + 0.5 : phase - 0.5;
        return v + PolyBlep(phase, dt) - PolyBlep(half, dt);
    } else {
        return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    }
}

// The phase, in cycles (0..1), that a steady oscillator reaches after `frames` frames.
double PhaseAt(double frequency, size_t frames) {
    const double cycles = frequency * static_cast<double>(frames) / kSampleRate;
    return cycles - std::floor(cycles);
}

// Adds n frames of one partial of the waveform from `phase`, its frequency multiplied by
// `factor` each sample.
template <Waveform W>
void AddPartial(float* out, size_t n, double frequency, double factor, float gain, double phase = 0) {
    double dt = frequency / kSampleRate;
    for (size_t i = 0; i < n; ++i) {
        // Partials above the audible band would only alias.
        if (dt < 0.5) out[i] += static_cast<float>(gain * Oscillator<W>(phase, dt));
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);
        dt *= factor;
    }
}

// Adds n frames of steady sine partials, from frame `from` of the tone. Each turns a
// unit phasor by a fixed angle per sample; four at a time, so that their chains of
// multiplies overlap.
void AddSteadySines(float* out, size_t n, double frequency,
                    const std::vector<std::pair<double, float>>& partials, size_t from = 0) {
    for (size_t first = 0; first < partials.size(); first += 4) {
        double re[4] = {1, 1, 1, 1}, im[4] = {0, 0, 0, 0}, c[4] = {1, 1, 1, 1}, sn[4] = {0, 0, 0, 0};
        double gain[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && first + k < partials.size(); ++k) {
            double f = frequency * partials[first + k].first;
            // Partials above the audible band would only alias.
            if (f >= kSampleRate / 2.0) continue;
            c[k] = std::cos(kTau * f / kSampleRate);
            sn[k] = std::sin(kTau * f / kSampleRate);
            gain[k] = partials[first + k].second;
            if (from > 0) {
                re[k] = std::cos(kTau * PhaseAt(f, from));
                im[k] = std::sin(kTau * PhaseAt(f, from));
            }
        }
        for (size_t i = 0; i < n; ++i) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += gain[k] * im[k];
                double nextRe = re[k] * c[k] - im[k] * sn[k];
                im[k] = re[k] * sn[k] + im[k] * c[k];
                re[k] = nextRe;
            }
            out[i] += static_cast<float>(sum);
            if ((i & 1023) == 1023)
                for (int k = 0; k < 4; ++k) {
                    double norm = 1.0 / std::sqrt(re[k] * re[k] + im[k] * im[k]);
                    re[k] *= norm;
                    im[k] *= norm;
                }
        }
    }
}

// Whether a tone's frames can be made a stretch at a time: a steady one can, its
// phases known at any frame; a chirp is made whole.
bool RendersInStretches(const Recipe& r) {
    return r.kind == Recipe::Kind::Tone && r.glideTo <= 0;
}

// Adds frames [from, from + count) of a steady tone of `duration` seconds into `out`,
// shaped by its envelope and volume; `out` must be silent there.
void AddSteadyTone(const Recipe& r, double frequency, double duration, size_t from, size_t count,
                   float* out) {
    const size_t n = FrameCount(duration);
    if (r.waveform == Waveform::Sine) {
        AddSteadySines(out, count, frequency, r.partials, from);
    } else {
        for (const auto& [ratio, gain] : r.partials) {
            const double f = frequency * ratio;
            const double phase = PhaseAt(f, from);
            switch (r.waveform) {
                case Waveform::Sine:
                    break;
                case Waveform::Triangle:
                    AddPartial<Waveform::Triangle>(out, count, f, 1.0, gain, phase);
                    break;
                case Waveform::Square:
                    AddPartial<Waveform::Square>(out, count, f, 1.0, gain, phase);
                    break;
                case Waveform::Saw:
                    AddPartial<Waveform::Saw>(out, count, f, 1.0, gain, phase);
                    break;
            }
        }
    }
    ApplyEnvelope(out, from, count, n, r.envelope, duration, r.volume);
}

std::vector<float> RenderTone(const Recipe& r, double frequency, double duration) {
    size_t n = FrameCount(duration);
    std::vector<float> out(n, 0.0f);
    float* o = out.data();
    double glideTo = r.glideTo > 0 ? r.glideTo * frequency / r.frequency : frequency;
    if (glideTo == frequency) {
        AddSteadyTone(r, frequency, duration, 0, n, o);
        return out;
    }
    // The frequency moves by a constant factor per sample: an exponential glide.
    double factor = n > 1 ? std::pow(glideTo / frequency, 1.0 / static_cast<double>(n - 1)) : 1.0;
    for (const auto& [ratio, gain] : r.partials) {
        double f = frequency * ratio;
        switch (r.waveform) {
            case Waveform::Sine:
                AddPartial<Waveform::Sine>(o, n, f, factor, gain);
                break;
            case Waveform::Triangle:
                AddPartial<Waveform::Triangle>(o, n, f, factor, gain);
                break;
            case Waveform::Square:
                AddPartial<Waveform::Square>(o, n, f, factor, gain);
                break;
            case Waveform::Saw:
                AddPartial<Waveform::Saw>(o, n, f, factor, gain);
                break;
        }
    }
    ApplyEnvelope(out, r.envelope, duration, r.volume);
    return out;
}

std::vector<float> RenderNoise(const Recipe& r, double duration) {
    size_t n = FrameCount(duration);
    std::vector<float> out(n, 0.0f);
    NoiseSource noise(r.seed);
    double pink0 = 0, pink1 = 0, pink2 = 0, brown = 0, low = 0, high = 0, lowCoeff = 0;
    double cutoff = r.lowpass;
    double sweep = (r.lowpass > 0 && r.lowpassTo > 0 && n > 1)
                       ? std::pow(r.lowpassTo / r.lowpass, 1.0 / static_cast<double>(n - 1))
                       : 1.0;
    double highCoeff = r.highpass > 0 ? 1.0 - std::exp(-kTau * r.highpass / kSampleRate) : 0.0;
    for (size_t i = 0; i < n; ++i) {
        double white = noise.Next();
        double x = white;
        if (r.color == NoiseColor::Pink) {
            // Three leaky integrators approximate a -3 dB per octave slope.
            pink0 = 0.99765 * pink0 + white * 0.0990460;
            pink1 = 0.96300 * pink1 + white * 0.2965164;
            pink2 = 0.57000 * pink2 + white * 1.0526913;
            x = (pink0 + pink1 + pink2 + white * 0.1848) * 0.1;
        } else if (r.color == NoiseColor::Brown) {
            brown = (brown + 0.02 * white) / 1.02;
            x = brown * 3.2;
        }
        if (cutoff > 0) {
            if (sweep != 1.0 || i == 0)
                lowCoeff = 1.0 - std::exp(-kTau * std::min(cutoff, 20000.0) / kSampleRate);
            low += lowCoeff * (x - low);
            x = low;
            cutoff *= sweep;
        }
        if (highCoeff > 0) {
            high += highCoeff * (x - high);
            x -= high;
        }
        out[i] = static_cast<float>(x);
    }
    ApplyEnvelope(out, r.envelope, duration, r.volume);
    return out;
}

// Karplus-Strong: a burst of noise circulates through a delay of one period with an
// averaging filter; the fractional delay keeps high notes in tune.
std::vector<float> RenderPluck(const Recipe& r, double frequency, double duration) {
    size_t n = FrameCount(duration);
    std::vector<float> out(n, 0.0f);
    double period = kSampleRate / frequency;
    double delay = std::max(2.0, period - 0.5);
    double loss = std::pow(10.0, -3.0 / (std::max(0.01, r.ringTime) * frequency));
    size_t burst = std::min(n, static_cast<size_t>(std::ceil(period)));
    std::vector<float> excitation(burst);
    NoiseSource noise(r.seed);
    double smooth = 0, mean = 0;
    double a = 0.1 + 0.9 * std::clamp(static_cast<double>(r.brightness), 0.0, 1.0);
    for (float& e : excitation) {
        smooth += a * (noise.Next() - smooth);
        e = static_cast<float>(smooth);
        mean += smooth;
    }
    if (burst > 0) mean /= static_cast<double>(burst);
    // The delay line is the output itself: read `delay` and `delay + 1` samples back.
    const size_t whole = static_cast<size_t>(delay);
    const double frac = delay - static_cast<double>(whole);
    float* o = out.data();
    auto at = [&](size_t i, size_t back) -> double { return i >= back ? o[i - back] : 0.0; };
    for (size_t i = 0; i < n; ++i) {
        double v = i < burst ? excitation[i] - mean : 0.0;
        double near = at(i, whole) + (at(i, whole + 1) - at(i, whole)) * frac;
        double far = at(i, whole + 1) + (at(i, whole + 2) - at(i, whole + 1)) * frac;
        v += loss * 0.5 * (near + far);
        // A string left ringing long after it died would sink into slow denormal numbers.
        o[i] = std::abs(v) < 1e-20 ? 0.0f : static_cast<float>(v);
    }
    ApplyEnvelope(out, r.envelope, duration, r.volume);
    return out;
}

}  // namespace

// The notes of a sequence in the order they begin, each pitch of a chord on its own,
// and how far through them the rendering has come. A note is added into the samples
// when the first frame it sounds in is asked for: a steady tone a stretch at a time,
// as far as is asked, any other kind whole at once. Nothing but the sequence's own
// samples stays in memory.
class SequenceRender {
  public:
    explicit SequenceRender(const Recipe& r) : loop_(r.loop) {
        const double secondsPerBeat = 60.0 / r.bpm;
        bars_ = FrameCount(r.beats * secondsPerBeat);
        length_ = bars_;
        if (bars_ == 0) return;
        for (const Track& track : r.tracks) {
            for (const Note& note : track.notes) {
                Entry entry;
                entry.start = FrameCount(note.beat * secondsPerBeat);
                entry.instrument = track.instrument;
                const double length = track.instrument->fixedDuration ? track.instrument->duration
                                                                      : note.beats * secondsPerBeat;
                // A zero length plays the instrument's own, as a recipe rendered alone does.
                entry.seconds = length > 0 ? length : track.instrument->duration;
                entry.frames = FrameCount(entry.seconds);
                entry.gain = note.velocity * track.volume * r.volume;
                // Played once, the last notes ring on past the sequence's end.
                if (!loop_) length_ = std::max(length_, entry.start + entry.frames);
                if (note.frequencies.empty()) notes_.push_back(entry);
                for (double pitch : note.frequencies) {
                    entry.pitch = pitch;
                    notes_.push_back(entry);
                }
            }
        }
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const Entry& a, const Entry& b) { return a.start < b.start; });
    }

    size_t length() const { return length_; }
    bool done() const { return next_ == notes_.size() && sounding_.empty(); }
    // The first frame that a note still has to add to.
    size_t ready() const {
        size_t ready = next_ < notes_.size() ? notes_[next_].start : length_;
        for (const Entry& note : sounding_) ready = std::min(ready, note.start + note.made);
        return std::min(ready, length_);
    }

    // Adds into `out` (length() samples) everything that frames before `frames` hold;
    // all that is left when `frames` reaches the end.
    void RenderUntil(std::vector<float>& out, size_t frames) {
        const bool all = frames >= length_;
        while (next_ < notes_.size() && (all || notes_[next_].start < frames)) {
            Entry& note = notes_[next_++];
            if (RendersInStretches(*note.instrument))
                sounding_.push_back(note);
            else
                AddWhole(out, note);
        }
        for (Entry& note : sounding_) {
            const size_t until =
                all ? note.frames : std::min(note.frames, frames - std::min(frames, note.start));
            if (until > note.made) AddStretch(out, note, until);
        }
        std::erase_if(sounding_, [](const Entry& note) { return note.made >= note.frames; });
    }

  private:
    struct Entry {
        size_t start = 0;
        std::shared_ptr<const Recipe> instrument;
        double pitch = 0;  // 0: the instrument's own
        double seconds = 0;
        size_t frames = 0;
        float gain = 1;
        size_t made = 0;  // frames of the note added so far
    };

    void AddWhole(std::vector<float>& out, Entry& note) {
        const Sound sound = RenderRecipe(*note.instrument, note.pitch, note.seconds);
        Mix(out, note.start, sound.samples.data(), sound.samples.size(), note.gain);
        note.made = note.frames;
    }

    void AddStretch(std::vector<float>& out, Entry& note, size_t until) {
        const Recipe& instrument = *note.instrument;
        const double frequency = note.pitch > 0 ? note.pitch : instrument.frequency;
        const size_t count = until - note.made;
        scratch_.assign(count, 0.0f);
        AddSteadyTone(instrument, frequency, note.seconds, note.made, count, scratch_.data());
        Mix(out, note.start + note.made, scratch_.data(), count, note.gain);
        note.made = until;
    }

    // A looping sequence adds what runs past its end back onto its start.
    void Mix(std::vector<float>& out, size_t at, const float* x, size_t count, float gain) const {
        for (size_t done = 0; done < count;) {
            const size_t to = loop_ ? (at + done) % bars_ : at + done;
            if (to >= out.size()) break;
            const size_t n = std::min(count - done, out.size() - to);
            float* o = out.data() + to;
            for (size_t i = 0; i < n; ++i) o[i] += x[done + i] * gain;
            done += n;
        }
    }

    std::vector<Entry> notes_;
    size_t next_ = 0;
    // Steady notes begun and not yet made to their end.
    std::vector<Entry> sounding_;
    std::vector<float> scratch_;
    size_t length_ = 0;
    size_t bars_ = 0;
    bool loop_ = false;
};

Sound::Sound() = default;
Sound::~Sound() = default;
Sound::Sound(Sound&&) noexcept = default;
Sound& Sound::operator=(Sound&&) noexcept = default;

void Sound::Prepare(size_t frames) {
    if (!pending_) return;
    pending_->RenderUntil(samples, frames);
    if (pending_->done()) pending_.reset();
}

size_t Sound::ready() const {
    return pending_ ? pending_->ready() : samples.size();
}

Sound MakeSound(const Recipe& recipe) {
    if (recipe.kind != Recipe::Kind::Sequence) return RenderRecipe(recipe);
    Sound sound;
    auto render = std::make_unique<SequenceRender>(recipe);
    sound.samples.assign(render->length(), 0.0f);
    if (!render->done()) sound.pending_ = std::move(render);
    return sound;
}

Sound RenderRecipe(const Recipe& recipe, double frequency, double duration) {
    double f = frequency > 0 ? frequency : recipe.frequency;
    double d = duration > 0 ? duration : recipe.duration;
    Sound sound;
    switch (recipe.kind) {
        case Recipe::Kind::Tone:
            sound.samples = RenderTone(recipe, f, d);
            break;
        case Recipe::Kind::Noise:
            sound.samples = RenderNoise(recipe, d);
            break;
        case Recipe::Kind::Pluck:
            sound.samples = RenderPluck(recipe, f, d);
            break;
        case Recipe::Kind::Sequence:
            sound = MakeSound(recipe);
            sound.Prepare(sound.samples.size());
            break;
    }
    return sound;
}

double NoteFrequency(const std::string& name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = kSemitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    bool negative = i < name.size() && name[i] == '-';
    if (negative) ++i;
    if (i >= name.size() || i + 2 < name.size()) return 0;
    int octave = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace trio
