// Reading the sound bank: buses, source recipes (synthesised or WAV) and events, with a
// message for every problem that names the file, the entry and the field.
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/audio/WavFile.h"
#include "engine/core/Fields.h"

namespace trio {

// Returns the sound already in memory, or renders it from the recipe. A sound up to `kKeptSeconds`
// long stays with the source; a longer one is held only weakly, so it lives as long as some caller
// keeps the returned pointer and is rendered again at the next call after that.
std::shared_ptr<Sound> SoundSource::Get() {
    if (kept_) return kept_;
    if (std::shared_ptr<Sound> live = playing_.lock()) return live;
    auto made = std::make_shared<Sound>(MakeSound(*recipe_));
    if (made->duration() > kKeptSeconds)
        playing_ = made;
    else
        kept_ = made;
    return made;
}

// Counts only what is in memory at this moment and never renders anything: a long sound that
// nobody holds any more counts as 0.
size_t SoundSource::LoadedBytes() const {
    std::shared_ptr<Sound> sound = kept_ ? kept_ : playing_.lock();
    return sound ? sound->samples.size() * sizeof(float) : 0;
}

// Linear between neighbouring points and flat outside them: with points (0, 1) and (10, 3), x = 5
// gives 1 + 2 * 5 / 10 = 2, and x = 20 gives 3. A curve with no parameter or no points gives the
// neutral factor 1. `values` must have an entry at index `parameter`, which is not checked here.
float ParameterCurve::Evaluate(const std::vector<float>& values) const {
    if (parameter < 0 || points.empty()) return 1.0f;
    float x = values[static_cast<size_t>(parameter)];
    if (x <= points.front().first) return points.front().second;
    if (x >= points.back().first) return points.back().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [x1, y1] = points[i];
        if (x <= x1) {
            const auto& [x0, y0] = points[i - 1];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return points.back().second;
}

// Both ends are inclusive, and a negative parameter means there is no condition, so the range
// holds whatever the values are.
bool ParameterRange::Contains(const std::vector<float>& values) const {
    if (parameter < 0) return true;
    float v = values[static_cast<size_t>(parameter)];
    return v >= min && v <= max;
}

// The index found here is what curves, ranges and triggers store and later use to look into the
// array of values, so that array must follow the order of `parameters`.
int EventDesc::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Buses refer to their parents, and events and layers to their buses, by this index, so the order
// of `buses` must not change once anything has been read against it.
int SoundBank::FindBus(std::string_view path) const {
    for (size_t i = 0; i < buses.size(); ++i)
        if (buses[i].path == path) return static_cast<int>(i);
    return -1;
}

namespace {

// Limits that keep a typing slip in content from allocating without end.
constexpr double kMaxSeconds = 60;
constexpr double kMaxSequenceSeconds = 120;

// How a sound of the bank is made: the recipe kinds, and a WAV file.
enum class SourceType { Tone, Chirp, Noise, Pluck, Sequence, Wav };

}  // namespace

// The words the JSON may use for each value. The unnamed namespace is closed around these tables
// because a template can only be specialised in a namespace that encloses it.
template <>
struct EnumNames<SourceType> {
    using T = SourceType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Tone, "tone"},   {T::Chirp, "chirp"},       {T::Noise, "noise"},
        {T::Pluck, "pluck"}, {T::Sequence, "sequence"}, {T::Wav, "wav"}};
};

template <>
struct EnumNames<Waveform> {
    using T = Waveform;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Sine, "sine"}, {T::Triangle, "triangle"}, {T::Square, "square"}, {T::Saw, "saw"}};
};

template <>
struct EnumNames<NoiseColor> {
    using T = NoiseColor;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::White, "white"}, {T::Pink, "pink"}, {T::Brown, "brown"}};
};

template <>
struct EnumNames<PickMode> {
    using T = PickMode;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Random, "random"}, {T::Sequence, "sequence"}, {T::All, "all"}};
};

namespace {

// An envelope is optional: without the key, the recipe keeps the one it has. Problems go to the
// parent's list under the parent's path, so they count against the sound that holds the envelope.
void ReadEnvelope(Fields& parent, Envelope& e) {
    const Json* v = parent.Raw("envelope");
    if (!v) return;
    Fields r = Fields::Loader(*v, parent.problems(), parent.At("envelope"));
    r("attack", e.attack).Range(0, kMaxSeconds);
    r("decay", e.decay).Range(0, kMaxSeconds);
    r("sustain", e.sustain).Range(0, 1);
    r("release", e.release).Range(0, kMaxSeconds);
    r.RefuseUnknownKeys();
}

void ReadPartials(Fields& r, Recipe& recipe) {
    const Json* v = r.Raw("partials");
    if (!v) return;
    std::string at = r.At("partials");
    if (!v->is_array() || v->empty()) {
        r.problems().Add(at, "expected a list of [ratio, gain] pairs");
        return;
    }
    // A given list replaces the recipe's partials instead of adding to them. If a later pair is
    // bad the list stays half filled, but the recorded problem marks the sound as failed.
    recipe.partials.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        const Json& p = (*v)[i];
        // Only the ratio has to be above 0; a gain may be zero or negative.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            p[0].get<double>() <= 0) {
            r.problems().Add(PointerTo(at, i), "expected [ratio > 0, gain], found " + ShownValue(p));
            return;
        }
        recipe.partials.emplace_back(p[0].get<double>(), p[1].get<float>());
    }
}

// Splits "C4+E4:2@0.5" into its pitches, length in beats and velocity.
bool ParseNoteToken(const std::string& token, Note& note, bool& rest, std::string& why) {
    std::string pitches = token;
    rest = false;
    note.beats = 1;
    note.velocity = 1;
    size_t atSign = pitches.find('@');
    if (atSign != std::string::npos) {
        std::string v = pitches.substr(atSign + 1);
        pitches.resize(atSign);
        char* end = nullptr;
        double velocity = std::strtod(v.c_str(), &end);
        // An empty text has to be tested by itself, since strtod then stops at the terminator just
        // as it does after a good number. `*end` catches trailing characters as in "0.5x", and the
        // negated range also refuses NaN.
        if (v.empty() || *end != '\0' || !(velocity >= 0 && velocity <= 4)) {
            why = "velocity must be a number from 0 to 4";
            return false;
        }
        note.velocity = static_cast<float>(velocity);
    }
    size_t colon = pitches.find(':');
    if (colon != std::string::npos) {
        std::string b = pitches.substr(colon + 1);
        pitches.resize(colon);
        char* end = nullptr;
        double beats = std::strtod(b.c_str(), &end);
        if (b.empty() || *end != '\0' || !(beats > 0 && beats <= 64)) {
            why = "length must be a number of beats above 0 and at most 64";
            return false;
        }
        note.beats = beats;
    }
    note.frequencies.clear();
    // A rest succeeds with its length already set, because the caller still has to move its cursor
    // on by that many beats.
    if (pitches == "r" || pitches == "-") {
        rest = true;
        return true;
    }
    // The frequency list stays empty here, which is how a note says that it brings no pitch of its
    // own.
    if (pitches == "x") return true;
    size_t start = 0;
    // The `<=` lets a trailing plus through: "C4+" gives an empty second name, which goes to the
    // note lookup like any other instead of being dropped silently.
    while (start <= pitches.size()) {
        size_t plus = pitches.find('+', start);
        std::string name =
            pitches.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        double f = NoteFrequency(name);
        if (f <= 0 || f > 20000) {
            why = "\"" + name + "\" is not a note (C4, F#3, Bb2, x for the instrument's pitch, r for a rest)";
            return false;
        }
        note.frequencies.push_back(f);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return true;
}

// A named sound of the bank as read: its recipe, or the file it comes from.
struct SoundEntry {
    std::shared_ptr<Recipe> recipe;  // null for a WAV source
    std::filesystem::path wavFile;
    // Set when reading the entry left problems, or later when its WAV file could not be loaded, so
    // that the file is not tried a second time.
    bool failed = false;
    std::shared_ptr<SoundSource> source;  // made when an event first names it
};

// Reads the three sections into the bank, in the order buses, sounds, events, since events look up
// both of the others. Problems are collected rather than thrown: an entry with a problem anywhere
// under its path is left out or marked failed, and reading goes on with the next, so one pass
// reports as much as it can.
class BankReader {
  public:
    BankReader(SoundBank& bank, std::filesystem::path baseDir, ContentProblems& problems)
        : bank_(bank), baseDir_(std::move(baseDir)), problems_(problems) {}

    void ReadBuses(const Json& buses, const std::string& at) {
        if (!buses.is_object()) {
            problems_.Add(at, "expected an object of bus paths");
            return;
        }
        // Keys come sorted, so a parent path is always read before its children.
        for (const auto& item : buses.items()) {
            const std::string& path = item.key();
            const std::string base = PointerTo(at, path);
            problems_.Name(base, "bus", path);
            Fields r = Fields::Loader(item.value(), problems_, base);
            float volume = 1;
            r("volume", volume).Range(0, 10);
            r.RefuseUnknownKeys();
            // A bus with a problem is not added, so its children will then report a missing parent
            // too.
            if (problems_.Has(base)) continue;
            // The master bus is not created here: it must already stand at index 0, and the entry
            // only sets its volume.
            if (path == kMasterBus) {
                bank_.buses[0].volume = volume;
                continue;
            }
            // `rfind` from position 0 can match only at the start, which makes it a prefix test.
            if (path.rfind(std::string(kMasterBus) + "/", 0) != 0) {
                problems_.Add(base, "a bus path must start with \"bus:/Master/\"");
                continue;
            }
            // Everything before the last slash names the parent: "bus:/Master/Sfx/Steps" belongs
            // to "bus:/Master/Sfx". As the parent has to be found before the child is appended, a
            // parent's index is lower than its child's.
            std::string parent = path.substr(0, path.rfind('/'));
            int parentIndex = bank_.FindBus(parent);
            if (parentIndex < 0) {
                problems_.Add(base, "its parent bus \"" + parent + "\" is not in the bank");
                continue;
            }
            bank_.buses.push_back({path, parentIndex, volume});
        }
    }

    void ReadSounds(const Json& sounds, const std::string& at) {
        if (!sounds.is_object()) {
            problems_.Add(at, "expected an object of named sounds");
            return;
        }
        // Sequences name other sounds as instruments: read the plain recipes first.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& item : sounds.items()) {
                bool isSequence = item.value().is_object() && item.value().value("type", "") == "sequence";
                // The first pass takes everything but sequences, the second only sequences, so a
                // sequence "a_theme" can play "z_bell" although its key sorts first.
                if (isSequence != (pass == 1)) continue;
                const std::string base = PointerTo(at, item.key());
                problems_.Name(base, "sound", item.key());
                SoundEntry entry;
                entry.recipe = ReadSound(item.value(), base, entry.wavFile);
                // Failed sounds are stored as well, so whoever names one is told that it did not
                // load rather than that it is unknown.
                entry.failed = problems_.Has(base);
                sounds_.emplace(item.key(), std::move(entry));
            }
        }
    }

    void ReadEvents(const Json& events, const std::string& at) {
        if (!events.is_object()) {
            problems_.Add(at, "expected an object of event paths");
            return;
        }
        for (const auto& item : events.items()) {
            const std::string base = PointerTo(at, item.key());
            problems_.Name(base, "event", item.key());
            if (item.key().rfind("event:/", 0) != 0) {
                problems_.Add(base, "an event path must start with \"event:/\"");
                continue;
            }
            auto event = ReadEvent(item.value(), base);
            // `ReadEvent` returns an object even when the reading went wrong, so the recorded
            // problems, not the pointer, decide whether the event enters the bank.
            if (problems_.Has(base)) continue;
            event->path = item.key();
            bank_.events[item.key()] = std::move(event);
        }
    }

  private:
    std::shared_ptr<Recipe> ReadSound(const Json& json, const std::string& at,
                                      std::filesystem::path& wavFile) {
        Fields r = Fields::Loader(json, problems_, at);
        if (!r.valid()) return nullptr;
        SourceType type = SourceType::Tone;
        // Without a usable type there is no telling which keys belong, so the reading stops here
        // and the other fields are not checked.
        if (!r("type", type).Required().read()) return nullptr;
        auto recipe = std::make_shared<Recipe>();
        switch (type) {
            case SourceType::Wav: {
                std::string file;
                r("file", file).Required("the WAV file it plays");
                wavFile = baseDir_ / file;
                // The missing recipe is what marks a WAV sound from here on: `SourceNamed` then
                // loads the file, and `ReadInstrument` refuses it.
                recipe = nullptr;
                break;
            }
            case SourceType::Tone:
            case SourceType::Chirp:
                ReadCommon(r, *recipe);
                recipe->kind = Recipe::Kind::Tone;
                r("waveform", recipe->waveform);
                // A chirp is a tone with a glide: "from" fills the same field as a tone's
                // "frequency", and "to" sets where it ends. Both ends must be given, while a
                // tone's frequency may be left to its default.
                if (type == SourceType::Tone) {
                    r("frequency", recipe->frequency).Range(1, 20000);
                } else {
                    r("from", recipe->frequency).Required("the chirp's start frequency").Range(1, 20000);
                    r("to", recipe->glideTo).Required("the chirp's end frequency").Range(1, 20000);
                }
                ReadPartials(r, *recipe);
                break;
            case SourceType::Noise:
                ReadCommon(r, *recipe);
                recipe->kind = Recipe::Kind::Noise;
                r("color", recipe->color);
                r("lowpass", recipe->lowpass).Range(1, 24000);
                r("lowpassTo", recipe->lowpassTo).Range(1, 24000);
                r("highpass", recipe->highpass).Range(1, 24000);
                r("seed", recipe->seed);
                // Values of 0 or less count as not set, so this catches a sweep target given
                // without its starting cutoff.
                if (recipe->lowpassTo > 0 && recipe->lowpass <= 0)
                    problems_.Add(r.At("lowpassTo"), "a sweep needs the low-pass it starts from");
                break;
            case SourceType::Pluck:
                recipe->kind = Recipe::Kind::Pluck;
                r("ringTime", recipe->ringTime).Range(0.01, kMaxSeconds);
                // The ring time becomes the duration before `ReadCommon` runs, so that an explicit
                // "duration" can still override it. In the other order the ring time would always
                // win.
                recipe->duration = recipe->ringTime;
                ReadCommon(r, *recipe);
                r("frequency", recipe->frequency).Range(20, 8000);
                r("brightness", recipe->brightness).Range(0, 1);
                r("seed", recipe->seed);
                break;
            case SourceType::Sequence:
                recipe->kind = Recipe::Kind::Sequence;
                // Sequences do not go through `ReadCommon`: their length follows from beats and
                // tempo, so "duration" and "envelope" are refused as unknown keys.
                r("volume", recipe->volume).Range(0, 4);
                r("bpm", recipe->bpm).Range(1, 3000);
                r("beats", recipe->beats).Range(0.001, 1024);
                r("loop", recipe->loop);
                // 256 beats at 120 bpm last 256 * 60 / 120 = 128 s and are refused. The test waits
                // for a sound without problems, so it does not divide by a tempo that was already
                // rejected.
                if (!problems_.Has(at) && recipe->beats * 60 / recipe->bpm > kMaxSequenceSeconds)
                    problems_.Add(r.At("beats"), "the sequence would last more than " +
                                                     ShownNumber(kMaxSequenceSeconds) + " s");
                // Tracks come after "beats", because each track's start and notes are checked
                // against that length.
                ReadTracks(r, *recipe);
                break;
        }
        r.RefuseUnknownKeys();
        return recipe;
    }

    void ReadCommon(Fields& r, Recipe& recipe) {
        r("volume", recipe.volume).Range(0, 4);
        // Remembers whether the entry itself gave a duration. A pluck with only a ring time has a
        // duration set but leaves this false.
        recipe.fixedDuration = r("duration", recipe.duration).Range(0.001, kMaxSeconds).read();
        ReadEnvelope(r, recipe.envelope);
    }

    void ReadTracks(Fields& r, Recipe& recipe) {
        const Json* tracks = r.Raw("tracks");
        std::string at = r.At("tracks");
        if (!tracks || !tracks->is_array() || tracks->empty()) {
            problems_.Add(at, "a sequence needs a list of tracks");
            return;
        }
        for (size_t i = 0; i < tracks->size(); ++i) {
            Fields t = Fields::Loader((*tracks)[i], problems_, PointerTo(at, i));
            if (!t.valid()) return;
            Track track;
            int repeat = 1;
            double start = 0;
            std::string notes;
            t("volume", track.volume).Range(0, 4);
            t("repeat", repeat).Range(1, 256);
            t("start", start).Range(0, recipe.beats);
            track.instrument = ReadInstrument(t);
            t("notes", notes).Required("the track's notes");
            t.RefuseUnknownKeys();
            // This looks at the whole sound, not just this track, so a bad tempo or length found
            // earlier also stops here, before notes are placed against values that cannot be
            // relied on.
            if (problems_.Has(r.pointer())) return;
            std::vector<Note> pattern;
            double cursor = 0;
            std::istringstream tokens(notes);
            std::string token;
            // The count starts at 1 and includes rests, so the number in a message matches the
            // token's place in the text.
            for (int index = 1; tokens >> token; ++index) {
                Note note;
                bool rest = false;
                std::string why;
                if (!ParseNoteToken(token, note, rest, why)) {
                    problems_.Add(t.At("notes"),
                                  "note " + std::to_string(index) + " \"" + token + "\": " + why);
                    return;
                }
                // The cursor turns lengths into start beats: "C4:2 r E4" puts C4 at 0 and E4 at 3.
                // It ends at 4, which is also the distance between repeats.
                note.beat = cursor;
                cursor += note.beats;
                if (!rest) pattern.push_back(note);
            }
            // Each pass shifts a copy of the pattern: with start 1 and a pattern of 4 beats, a
            // note at beat 3 lands on 4, then on 8. Trailing rests count towards the spacing,
            // since they are part of `cursor`.
            for (int pass = 0; pass < repeat; ++pass)
                for (Note note : pattern) {
                    note.beat += start + pass * cursor;
                    // The small tolerance catches a note that belongs on the end but falls just
                    // short of it through rounding, as summed fractional beats can. Only the start
                    // is checked; a note may last beyond the end.
                    if (note.beat >= recipe.beats - 1e-9) {
                        problems_.Add(t.At("notes"), "a note starts at beat " + ShownNumber(note.beat) +
                                                         ", past the sequence's " +
                                                         ShownNumber(recipe.beats) + " beats");
                        return;
                    }
                    track.notes.push_back(note);
                }
            recipe.tracks.push_back(std::move(track));
        }
    }

    // Accepts either the name of a sound read before or a recipe written in place. A named
    // instrument is shared with its entry, not copied, which is why it is handed out as const.
    std::shared_ptr<const Recipe> ReadInstrument(Fields& t) {
        const Json* v = t.Raw("instrument");
        std::string at = t.At("instrument");
        if (!v) {
            problems_.Add(at, "a track needs its instrument");
            return nullptr;
        }
        if (v->is_string()) {
            auto it = sounds_.find(v->get<std::string>());
            // No recipe and no failure means a WAV file, which cannot serve as an instrument.
            // Failed entries pass this test to get their own message below.
            if (it == sounds_.end() || (!it->second.recipe && !it->second.failed)) {
                problems_.Add(at, "no tone, chirp, noise or pluck sound named " + ShownValue(*v));
                return nullptr;
            }
            if (it->second.failed) {
                problems_.Add(at, "the sound " + ShownValue(*v) + " did not load");
                return nullptr;
            }
            // Sequences read earlier in the second pass are already in the map, so finding the
            // name does not rule them out.
            if (it->second.recipe->kind == Recipe::Kind::Sequence) {
                problems_.Add(at, "a sequence cannot be an instrument");
                return nullptr;
            }
            return it->second.recipe;
        }
        // Refusing a sequence here also keeps the reading from nesting, because `ReadSound` would
        // come back to this method through that sequence's tracks.
        if (v->is_object() && v->value("type", "") != "sequence" && v->value("type", "") != "wav") {
            // `ReadSound` fills the path only for a WAV source, and that type has just been ruled
            // out.
            std::filesystem::path unused;
            return ReadSound(*v, at, unused);
        }
        problems_.Add(at, "expected the name of a sound or a tone, chirp, noise or pluck recipe");
        return nullptr;
    }

    // The source of a named sound; null when it did not load. A WAV file is read the
    // first time an event names it, so that its problems are reported with the bank.
    std::shared_ptr<SoundSource> SourceNamed(const std::string& name) {
        auto it = sounds_.find(name);
        if (it == sounds_.end() || it->second.failed) return nullptr;
        SoundEntry& entry = it->second;
        // Layers that name the same sound get the same source, so they also share its rendered or
        // loaded samples.
        if (entry.source) return entry.source;
        if (entry.recipe) {
            entry.source = std::make_shared<SoundSource>(std::shared_ptr<const Recipe>(entry.recipe));
            return entry.source;
        }
        std::string error;
        if (auto wav = LoadWav(entry.wavFile, error)) {
            entry.source = std::make_shared<SoundSource>(std::make_shared<Sound>(std::move(*wav)));
        } else {
            // The file error is reported once, under the sound itself, while each layer that names
            // the sound adds its own message that it did not load.
            problems_.Add(PointerTo(PointerTo("/sounds", name), "file"), error);
            entry.failed = true;
        }
        return entry.source;
    }

    // Needs the event's parameters to be read already. The -1 returned on failure would mean "no
    // parameter" to curves and ranges, but the problem recorded with it keeps the event out of the
    // bank.
    int ParameterIndex(const EventDesc& e, const Json* v, const std::string& at) {
        if (!v || !v->is_string()) {
            problems_.Add(at, "expected the name of one of the event's parameters");
            return -1;
        }
        int index = e.FindParameter(v->get<std::string>());
        if (index < 0) problems_.Add(at, "the event declares no parameter " + ShownValue(*v));
        return index;
    }

    // The curve is optional, and without the key it is left as it is. `lo` and `hi` limit the
    // factor, not the parameter value: callers pass 0 to 10 for gains and 0.05 to 8 for rates,
    // which keeps a rate from reaching zero.
    void ReadCurve(Fields& parent, std::string_view key, const EventDesc& e, ParameterCurve& curve, float lo,
                   float hi) {
        const Json* v = parent.Raw(key);
        if (!v) return;
        Fields r = Fields::Loader(*v, problems_, parent.At(key));
        if (!r.valid()) return;
        curve.parameter = ParameterIndex(e, r.Raw("parameter"), r.At("parameter"));
        const Json* points = r.Raw("points");
        r.RefuseUnknownKeys();
        std::string at = r.At("points");
        if (!points || !points->is_array() || points->empty()) {
            problems_.Add(at, "expected a list of [parameter value, factor] points");
            return;
        }
        for (size_t i = 0; i < points->size(); ++i) {
            const Json& pt = (*points)[i];
            std::string pointAt = PointerTo(at, i);
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
                problems_.Add(pointAt, "expected [parameter value, factor], found " + ShownValue(pt));
                return;
            }
            float x = pt[0].get<float>(), y = pt[1].get<float>();
            if (!(y >= lo && y <= hi)) {
                problems_.Add(pointAt,
                              "the factor must be from " + ShownNumber(lo) + " to " + ShownNumber(hi));
                return;
            }
            // Strictly rising values keep `Evaluate` from dividing by zero. The comparison is made
            // on floats, so two numbers that differ in the file but round to the same float are
            // refused too.
            if (!curve.points.empty() && x <= curve.points.back().first) {
                problems_.Add(pointAt, "points must go up in parameter value");
                return;
            }
            curve.points.emplace_back(x, y);
        }
    }

    // Reads an event's main layers and those of its ending alike. A layer with problems is still
    // appended; its event is dropped as a whole afterwards.
    void ReadLayers(Fields& parent, std::string_view key, const EventDesc& e, std::vector<LayerDesc>& out,
                    bool allowTriggers) {
        const Json* v = parent.Raw(key);
        std::string at = parent.At(key);
        if (!v || !v->is_array() || v->empty()) {
            problems_.Add(at, "expected a list of layers");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            Fields r = Fields::Loader((*v)[i], problems_, PointerTo(at, i));
            if (!r.valid()) return;
            LayerDesc layer;
            ReadLayerSounds(r, layer);
            r("pick", layer.pick);
            r("volume", layer.volume).Range(0, 10);
            r("pan", layer.pan).Range(-1, 1);
            r("delay", layer.delay).Range(0, kMaxSeconds);
            r("fade", layer.fade).Range(0, kMaxSeconds);
            if (const Json* when = r.Raw("when")) {
                Fields w = Fields::Loader(*when, problems_, r.At("when"));
                if (w.valid()) {
                    layer.when.parameter = ParameterIndex(e, w.Raw("parameter"), w.At("parameter"));
                    w("min", layer.when.min).Range(-1e9, 1e9);
                    w("max", layer.when.max).Range(-1e9, 1e9);
                    w.RefuseUnknownKeys();
                    // Equal bounds are allowed and match exactly that one value.
                    if (layer.when.min > layer.when.max) problems_.Add(w.At("max"), "max is below min");
                }
            }
            ReadCurve(r, "gain", e, layer.gain, 0, 10);
            ReadCurve(r, "rate", e, layer.rate, 0.05f, 8);
            std::string bus;
            // A layer's bus is optional, unlike the event's; without one the layer keeps its
            // default index.
            if (r("bus", bus).read()) {
                layer.bus = bank_.FindBus(bus);
                if (layer.bus < 0) problems_.Add(r.At("bus"), "unknown bus \"" + bus + "\"");
            }
            if (const Json* trigger = r.Raw("trigger")) {
                // The trigger is still read after this message, so that mistakes inside it show up
                // in the same run.
                if (!allowTriggers) problems_.Add(r.At("trigger"), "stingers belong in the main layers");
                Fields t = Fields::Loader(*trigger, problems_, r.At("trigger"));
                if (t.valid()) {
                    layer.trigger = ParameterIndex(e, t.Raw("parameter"), t.At("parameter"));
                    t("value", layer.triggerValue)
                        .Required("the value that fires the stinger")
                        .Range(-1e9, 1e9);
                    t.RefuseUnknownKeys();
                }
            }
            r.RefuseUnknownKeys();
            out.push_back(std::move(layer));
        }
    }

    void ReadLayerSounds(Fields& r, LayerDesc& layer) {
        const Json* v = r.Raw("sounds");
        std::string at = r.At("sounds");
        std::vector<std::string> names;
        if (v && v->is_string()) {
            names.push_back(v->get<std::string>());
        } else if (v && v->is_array() && !v->empty() &&
                   std::all_of(v->begin(), v->end(), [](const Json& s) { return s.is_string(); })) {
            for (const Json& s : *v) names.push_back(s.get<std::string>());
        } else {
            problems_.Add(at, "expected a sound name or a list of sound names");
            return;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            // Points at the list item when there is a list, and at the key itself when the sound
            // was given as a single string.
            std::string nameAt = v->is_array() ? PointerTo(at, i) : at;
            // `SourceNamed` returns null for unknown and failed sounds alike, so unknown names are
            // sorted out first to give each its own message. A name listed twice is added twice.
            if (!sounds_.count(names[i])) {
                problems_.Add(nameAt, "unknown sound \"" + names[i] + "\"");
                continue;
            }
            auto sound = SourceNamed(names[i]);
            if (!sound) {
                problems_.Add(nameAt, "the sound \"" + names[i] + "\" did not load");
                continue;
            }
            layer.sounds.push_back(std::move(sound));
        }
    }

    // Never returns null: on bad input it hands back an event filled as far as it got, and the
    // caller checks the recorded problems.
    std::shared_ptr<EventDesc> ReadEvent(const Json& json, const std::string& at) {
        auto e = std::make_shared<EventDesc>();
        Fields r = Fields::Loader(json, problems_, at);
        if (!r.valid()) return e;
        std::string bus;
        if (r("bus", bus).Required("the bus the event plays on").read()) {
            e->bus = bank_.FindBus(bus);
            if (e->bus < 0) problems_.Add(r.At("bus"), "unknown bus \"" + bus + "\"");
        }
        r("loop", e->loop);
        r("positional", e->positional);
        r("volume", e->volume).Range(0, 10);
        r("fadeOut", e->fadeOut).Range(0, kMaxSeconds);
        r("minDistance", e->minDistance).Range(0.001, 1e6);
        r("maxDistance", e->maxDistance).Range(0.001, 1e6);
        // Compares the values after defaults, so a "minDistance" raised above the default maximum
        // is reported here even if the entry never mentions "maxDistance".
        if (e->maxDistance <= e->minDistance)
            problems_.Add(r.At("maxDistance"), "must be greater than minDistance");
        // Parameters must come before the curves, layers and ending, which look them up by name in
        // `e`.
        if (const Json* params = r.Raw("parameters")) ReadParameters(*params, r.At("parameters"), *e);
        ReadCurve(r, "gain", *e, e->gain, 0, 10);
        ReadCurve(r, "rate", *e, e->rate, 0.05f, 8);
        ReadLayers(r, "layers", *e, e->layers, true);
        if (const Json* ending = r.Raw("ending")) {
            Fields er = Fields::Loader(*ending, problems_, r.At("ending"));
            if (er.valid()) {
                e->ending.parameter = ParameterIndex(*e, er.Raw("parameter"), er.At("parameter"));
                // Set before the read, so an ending that gives no "at" starts from 1.
                e->ending.min = 1;
                er("at", e->ending.min).Range(-1e9, 1e9);
                // `ReadLayers` treats a missing list as a problem, so it is called only when the
                // ending has one; an ending without layers is valid.
                if (er.Has("layers")) ReadLayers(er, "layers", *e, e->endingLayers, false);
                er.RefuseUnknownKeys();
            }
        }
        r.RefuseUnknownKeys();
        return e;
    }

    void ReadParameters(const Json& params, const std::string& at, EventDesc& e) {
        if (!params.is_object()) {
            problems_.Add(at, "expected an object of named parameters");
            return;
        }
        for (const auto& item : params.items()) {
            Fields pr = Fields::Loader(item.value(), problems_, PointerTo(at, item.key()));
            ParameterDesc d{item.key()};
            pr("min", d.min).Range(-1e9, 1e9);
            pr("max", d.max).Range(-1e9, 1e9);
            pr("initial", d.initial).Range(-1e9, 1e9);
            pr.RefuseUnknownKeys();
            if (d.min > d.max) problems_.Add(pr.At("max"), "max is below min");
            // Also tests values left at their defaults: an entry that only raises "min" above the
            // default initial value is reported.
            if (d.initial < d.min || d.initial > d.max) problems_.Add(pr.At("initial"), "outside min..max");
            // A parameter's position in this list is its index everywhere else.
            e.parameters.push_back(d);
        }
    }

    SoundBank& bank_;
    std::filesystem::path baseDir_;
    ContentProblems& problems_;
    // Lives only as long as the reader. Layers and tracks hold on to the sources and recipes they
    // use, and a sound that nothing names goes away with this map.
    std::map<std::string, SoundEntry> sounds_;
};

}  // namespace

// Returns false only when the top level cannot be read. Faulty entries still give true with a bank
// that lacks them, so callers must look at `problems` as well. WAV paths are resolved against
// `baseDir`.
bool SoundBank::Parse(const Json& json, const std::filesystem::path& baseDir, ContentProblems& problems) {
    Fields f = Fields::Loader(json, problems);
    if (!f.valid()) return false;
    BankReader reader(*this, baseDir, problems);
    // The order of the sections is fixed here, whatever their order in the file: events look up
    // buses and sounds, and would report them as unknown if read first.
    if (const Json* buses = f.Raw("buses")) reader.ReadBuses(*buses, f.At("buses"));
    if (const Json* sounds = f.Raw("sounds")) reader.ReadSounds(*sounds, f.At("sounds"));
    if (const Json* events = f.Raw("events")) reader.ReadEvents(*events, f.At("events"));
    f.RefuseUnknownKeys();
    return true;
}

bool SoundBank::Load(const std::filesystem::path& file, ContentProblems& problems) {
    std::optional<Json> json = ReadContentJson(file, problems);
    // WAV files are looked for relative to the folder of the bank file, not the working directory.
    return json && Parse(*json, file.parent_path(), problems);
}

}  // namespace trio
