// Reading the sound bank: buses, source recipes (synthesised or WAV) and events, with a
// message for every problem that names the file, the entry and the field.
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>

#include "engine/audio/WavFile.h"

namespace trio {

const std::shared_ptr<const Sound>& SoundSource::Get() {
    if (!sound_) sound_ = std::make_shared<Sound>(RenderRecipe(*recipe_));
    return sound_;
}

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

bool ParameterRange::Contains(const std::vector<float>& values) const {
    if (parameter < 0) return true;
    float v = values[static_cast<size_t>(parameter)];
    return v >= min && v <= max;
}

int EventDesc::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int SoundBank::FindBus(std::string_view path) const {
    for (size_t i = 0; i < buses.size(); ++i)
        if (buses[i].path == path) return static_cast<int>(i);
    return -1;
}

namespace {

// Limits that keep a typing slip in content from allocating without end.
constexpr double kMaxSeconds = 60;
constexpr double kMaxSequenceSeconds = 120;

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

std::string Shown(const Json& v) {
    std::string text = v.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Collects the messages of one entry of the bank (a bus, a sound or an event).
class Problems {
  public:
    Problems(std::vector<std::string>& out, std::string entry) : out_(out), entry_(std::move(entry)) {}

    // A problem that leaves the entry out.
    void Error(const std::string& field, const std::string& what) {
        out_.push_back(entry_ + " " + (field.empty() ? "/" : field) + ": " + what);
        failed_ = true;
    }
    // A problem that the entry survives.
    void Warn(const std::string& field, const std::string& what) {
        out_.push_back(entry_ + " " + (field.empty() ? "/" : field) + ": " + what);
    }
    bool failed() const { return failed_; }

  private:
    std::vector<std::string>& out_;
    std::string entry_;
    bool failed_ = false;
};

// Reads the fields of one JSON object, reporting wrong types, values out of range and
// keys it does not know.
class ObjectReader {
  public:
    ObjectReader(const Json& value, std::string at, Problems& problems,
                 std::initializer_list<const char*> known)
        : at_(std::move(at)), problems_(problems) {
        if (!value.is_object()) {
            problems_.Error(at_, "expected an object, got " + Shown(value));
            return;
        }
        object_ = &value;
        for (const auto& item : value.items()) {
            bool isKnown =
                std::any_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; });
            if (!isKnown) problems_.Warn(At(item.key()), "unknown field, ignored");
        }
    }

    bool valid() const { return object_ != nullptr; }
    std::string At(std::string_view key) const { return at_ + "/" + std::string(key); }
    Problems& problems() { return problems_; }

    const Json* Find(std::string_view key) const {
        if (!object_) return nullptr;
        auto it = object_->find(key);
        return it == object_->end() ? nullptr : &*it;
    }

    // Absent keys leave `out` as it is.
    template <class T>
    bool Num(std::string_view key, T& out, double lo, double hi) {
        const Json* v = Find(key);
        if (!v) return false;
        if (!v->is_number()) {
            problems_.Error(At(key), "expected a number, got " + Shown(*v));
            return false;
        }
        double d = v->get<double>();
        if (!(d >= lo && d <= hi)) {
            problems_.Error(
                At(key), "expected a number from " + Number(lo) + " to " + Number(hi) + ", got " + Number(d));
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }

    void Bool(std::string_view key, bool& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) {
            problems_.Error(At(key), "expected true or false, got " + Shown(*v));
            return;
        }
        out = v->get<bool>();
    }

    bool String(std::string_view key, std::string& out) {
        const Json* v = Find(key);
        if (!v) return false;
        if (!v->is_string()) {
            problems_.Error(At(key), "expected a string, got " + Shown(*v));
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    template <class E>
    void Choice(std::string_view key, E& out, std::initializer_list<std::pair<const char*, E>> choices) {
        std::string name;
        if (!String(key, name)) return;
        for (const auto& [n, value] : choices)
            if (name == n) {
                out = value;
                return;
            }
        std::string names;
        for (const auto& [n, value] : choices) names += std::string(names.empty() ? "" : ", ") + n;
        problems_.Error(At(key), "unknown \"" + name + "\" (one of " + names + ")");
    }

  private:
    const Json* object_ = nullptr;
    std::string at_;
    Problems& problems_;
};

void ReadEnvelope(ObjectReader& parent, Envelope& e) {
    const Json* v = parent.Find("envelope");
    if (!v) return;
    ObjectReader r(*v, parent.At("envelope"), parent.problems(), {"attack", "decay", "sustain", "release"});
    r.Num("attack", e.attack, 0, kMaxSeconds);
    r.Num("decay", e.decay, 0, kMaxSeconds);
    r.Num("sustain", e.sustain, 0, 1);
    r.Num("release", e.release, 0, kMaxSeconds);
}

void ReadPartials(ObjectReader& r, Recipe& recipe) {
    const Json* v = r.Find("partials");
    if (!v) return;
    std::string at = r.At("partials");
    if (!v->is_array() || v->empty()) {
        r.problems().Error(at, "expected a list of [ratio, gain] pairs");
        return;
    }
    recipe.partials.clear();
    for (size_t i = 0; i < v->size(); ++i) {
        const Json& p = (*v)[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            p[0].get<double>() <= 0) {
            r.problems().Error(at + "/" + std::to_string(i), "expected [ratio > 0, gain], got " + Shown(p));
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
    if (pitches == "r" || pitches == "-") {
        rest = true;
        return true;
    }
    if (pitches == "x") return true;
    size_t start = 0;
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
    bool failed = false;
    std::shared_ptr<SoundSource> source;  // made when an event first names it
};

class BankReader {
  public:
    BankReader(SoundBank& bank, std::string_view label, std::filesystem::path baseDir,
               std::vector<std::string>& messages)
        : bank_(bank), label_(label), baseDir_(std::move(baseDir)), messages_(messages) {}

    void ReadBuses(const Json& buses) {
        Problems file(messages_, label_);
        if (!buses.is_object()) {
            file.Error("/buses", "expected an object of bus paths");
            return;
        }
        // Keys come sorted, so a parent path is always read before its children.
        for (const auto& item : buses.items()) {
            const std::string& path = item.key();
            Problems p(messages_, label_ + " bus \"" + path + "\"");
            ObjectReader r(item.value(), "", p, {"volume"});
            float volume = 1;
            r.Num("volume", volume, 0, 10);
            if (p.failed()) continue;
            if (path == kMasterBus) {
                bank_.buses[0].volume = volume;
                continue;
            }
            if (path.rfind(std::string(kMasterBus) + "/", 0) != 0) {
                p.Error("", "a bus path must start with \"bus:/Master/\"");
                continue;
            }
            std::string parent = path.substr(0, path.rfind('/'));
            int parentIndex = bank_.FindBus(parent);
            if (parentIndex < 0) {
                p.Error("", "its parent bus \"" + parent + "\" is not in the bank");
                continue;
            }
            bank_.buses.push_back({path, parentIndex, volume});
        }
    }

    void ReadSounds(const Json& sounds) {
        Problems file(messages_, label_);
        if (!sounds.is_object()) {
            file.Error("/sounds", "expected an object of named sounds");
            return;
        }
        // Sequences name other sounds as instruments: read the plain recipes first.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& item : sounds.items()) {
                bool isSequence = item.value().is_object() && item.value().value("type", "") == "sequence";
                if (isSequence != (pass == 1)) continue;
                Problems p(messages_, label_ + " sound \"" + item.key() + "\"");
                SoundEntry entry;
                entry.recipe = ReadSound(item.value(), "", p, entry.wavFile);
                entry.failed = p.failed();
                sounds_.emplace(item.key(), std::move(entry));
            }
        }
    }

    void ReadEvents(const Json& events) {
        Problems file(messages_, label_);
        if (!events.is_object()) {
            file.Error("/events", "expected an object of event paths");
            return;
        }
        for (const auto& item : events.items()) {
            Problems p(messages_, label_ + " event \"" + item.key() + "\"");
            if (item.key().rfind("event:/", 0) != 0) {
                p.Error("", "an event path must start with \"event:/\"");
                continue;
            }
            auto event = ReadEvent(item.value(), p);
            if (p.failed()) continue;
            event->path = item.key();
            bank_.events[item.key()] = std::move(event);
        }
    }

  private:
    std::shared_ptr<Recipe> ReadSound(const Json& json, const std::string& at, Problems& p,
                                      std::filesystem::path& wavFile) {
        if (!json.is_object()) {
            p.Error(at, "expected an object, got " + Shown(json));
            return nullptr;
        }
        std::string type = json.value("type", "");
        auto recipe = std::make_shared<Recipe>();
        if (type == "wav") {
            ObjectReader r(json, at, p, {"type", "file"});
            std::string file;
            if (!r.String("file", file)) p.Error(r.At("file"), "a WAV source needs its file");
            wavFile = baseDir_ / file;
            return nullptr;
        }
        if (type == "tone" || type == "chirp") {
            ObjectReader r(json, at, p,
                           {"type", "volume", "duration", "envelope", "waveform", "frequency", "from", "to",
                            "partials"});
            ReadCommon(r, *recipe);
            recipe->kind = Recipe::Kind::Tone;
            r.Choice("waveform", recipe->waveform,
                     {{"sine", Waveform::Sine},
                      {"triangle", Waveform::Triangle},
                      {"square", Waveform::Square},
                      {"saw", Waveform::Saw}});
            if (type == "tone") {
                r.Num("frequency", recipe->frequency, 1, 20000);
            } else {
                if (!r.Num("from", recipe->frequency, 1, 20000) && !p.failed())
                    p.Error(r.At("from"), "a chirp needs its start frequency");
                if (!r.Num("to", recipe->glideTo, 1, 20000) && !p.failed())
                    p.Error(r.At("to"), "a chirp needs its end frequency");
            }
            ReadPartials(r, *recipe);
        } else if (type == "noise") {
            ObjectReader r(json, at, p,
                           {"type", "volume", "duration", "envelope", "color", "lowpass", "lowpassTo",
                            "highpass", "seed"});
            ReadCommon(r, *recipe);
            recipe->kind = Recipe::Kind::Noise;
            r.Choice(
                "color", recipe->color,
                {{"white", NoiseColor::White}, {"pink", NoiseColor::Pink}, {"brown", NoiseColor::Brown}});
            r.Num("lowpass", recipe->lowpass, 1, 24000);
            r.Num("lowpassTo", recipe->lowpassTo, 1, 24000);
            r.Num("highpass", recipe->highpass, 1, 24000);
            r.Num("seed", recipe->seed, 0, 4294967295.0);
            if (recipe->lowpassTo > 0 && recipe->lowpass <= 0)
                p.Error(r.At("lowpassTo"), "a sweep needs the low-pass it starts from");
        } else if (type == "pluck") {
            ObjectReader r(
                json, at, p,
                {"type", "volume", "duration", "envelope", "frequency", "ringTime", "brightness", "seed"});
            recipe->kind = Recipe::Kind::Pluck;
            r.Num("ringTime", recipe->ringTime, 0.01, kMaxSeconds);
            recipe->duration = recipe->ringTime;
            ReadCommon(r, *recipe);
            r.Num("frequency", recipe->frequency, 20, 8000);
            r.Num("brightness", recipe->brightness, 0, 1);
            r.Num("seed", recipe->seed, 0, 4294967295.0);
        } else if (type == "sequence") {
            ObjectReader r(json, at, p, {"type", "volume", "bpm", "beats", "loop", "tracks"});
            recipe->kind = Recipe::Kind::Sequence;
            r.Num("volume", recipe->volume, 0, 4);
            r.Num("bpm", recipe->bpm, 1, 3000);
            r.Num("beats", recipe->beats, 0.001, 1024);
            r.Bool("loop", recipe->loop);
            if (recipe->beats * 60 / recipe->bpm > kMaxSequenceSeconds)
                p.Error(r.At("beats"),
                        "the sequence would last more than " + Number(kMaxSequenceSeconds) + " s");
            ReadTracks(r, *recipe);
        } else {
            p.Error(at + "/type",
                    "unknown source type \"" + type + "\" (tone, chirp, noise, pluck, sequence, wav)");
            return nullptr;
        }
        return recipe;
    }

    void ReadCommon(ObjectReader& r, Recipe& recipe) {
        r.Num("volume", recipe.volume, 0, 4);
        recipe.fixedDuration = r.Num("duration", recipe.duration, 0.001, kMaxSeconds);
        ReadEnvelope(r, recipe.envelope);
    }

    void ReadTracks(ObjectReader& r, Recipe& recipe) {
        const Json* tracks = r.Find("tracks");
        std::string at = r.At("tracks");
        if (!tracks || !tracks->is_array() || tracks->empty()) {
            r.problems().Error(at, "a sequence needs a list of tracks");
            return;
        }
        for (size_t i = 0; i < tracks->size(); ++i) {
            std::string trackAt = at + "/" + std::to_string(i);
            ObjectReader t((*tracks)[i], trackAt, r.problems(),
                           {"instrument", "notes", "volume", "repeat", "start"});
            if (!t.valid()) return;
            Track track;
            t.Num("volume", track.volume, 0, 4);
            int repeat = 1;
            t.Num("repeat", repeat, 1, 256);
            double start = 0;
            t.Num("start", start, 0, recipe.beats);
            track.instrument = ReadInstrument(t);
            std::string notes;
            if (!t.String("notes", notes)) r.problems().Error(t.At("notes"), "a track needs its notes");
            if (r.problems().failed()) return;
            std::vector<Note> pattern;
            double cursor = 0;
            std::istringstream tokens(notes);
            std::string token;
            for (int index = 1; tokens >> token; ++index) {
                Note note;
                bool rest = false;
                std::string why;
                if (!ParseNoteToken(token, note, rest, why)) {
                    r.problems().Error(t.At("notes"),
                                       "note " + std::to_string(index) + " \"" + token + "\": " + why);
                    return;
                }
                note.beat = cursor;
                cursor += note.beats;
                if (!rest) pattern.push_back(note);
            }
            for (int pass = 0; pass < repeat; ++pass)
                for (Note note : pattern) {
                    note.beat += start + pass * cursor;
                    if (note.beat >= recipe.beats - 1e-9) {
                        r.problems().Error(t.At("notes"), "a note starts at beat " + Number(note.beat) +
                                                              ", past the sequence's " +
                                                              Number(recipe.beats) + " beats");
                        return;
                    }
                    track.notes.push_back(note);
                }
            recipe.tracks.push_back(std::move(track));
        }
    }

    std::shared_ptr<const Recipe> ReadInstrument(ObjectReader& t) {
        const Json* v = t.Find("instrument");
        std::string at = t.At("instrument");
        if (!v) {
            t.problems().Error(at, "a track needs its instrument");
            return nullptr;
        }
        if (v->is_string()) {
            auto it = sounds_.find(v->get<std::string>());
            if (it == sounds_.end() || (!it->second.recipe && !it->second.failed)) {
                t.problems().Error(at, "no tone, chirp, noise or pluck sound named " + Shown(*v));
                return nullptr;
            }
            if (it->second.failed) {
                t.problems().Error(at, "the sound " + Shown(*v) + " did not load");
                return nullptr;
            }
            if (it->second.recipe->kind == Recipe::Kind::Sequence) {
                t.problems().Error(at, "a sequence cannot be an instrument");
                return nullptr;
            }
            return it->second.recipe;
        }
        if (v->is_object() && v->value("type", "") != "sequence" && v->value("type", "") != "wav") {
            std::filesystem::path unused;
            return ReadSound(*v, at, t.problems(), unused);
        }
        t.problems().Error(at, "expected the name of a sound or a tone, chirp, noise or pluck recipe");
        return nullptr;
    }

    // The source of a named sound; null when it did not load. A WAV file is read the
    // first time an event names it, so that its problems are reported with the bank.
    std::shared_ptr<SoundSource> SourceNamed(const std::string& name) {
        auto it = sounds_.find(name);
        if (it == sounds_.end() || it->second.failed) return nullptr;
        SoundEntry& entry = it->second;
        if (entry.source) return entry.source;
        if (entry.recipe) {
            entry.source = std::make_shared<SoundSource>(std::shared_ptr<const Recipe>(entry.recipe));
            return entry.source;
        }
        std::string error;
        if (auto wav = LoadWav(entry.wavFile, error)) {
            entry.source = std::make_shared<SoundSource>(std::make_shared<const Sound>(std::move(*wav)));
        } else {
            Problems p(messages_, label_ + " sound \"" + name + "\"");
            p.Error("/file", error);
            entry.failed = true;
        }
        return entry.source;
    }

    int ParameterIndex(const EventDesc& e, const Json* v, const std::string& at, Problems& p) {
        if (!v || !v->is_string()) {
            p.Error(at, "expected the name of one of the event's parameters");
            return -1;
        }
        int index = e.FindParameter(v->get<std::string>());
        if (index < 0) p.Error(at, "the event declares no parameter " + Shown(*v));
        return index;
    }

    void ReadCurve(ObjectReader& parent, std::string_view key, const EventDesc& e, ParameterCurve& curve,
                   float lo, float hi) {
        const Json* v = parent.Find(key);
        if (!v) return;
        ObjectReader r(*v, parent.At(key), parent.problems(), {"parameter", "points"});
        if (!r.valid()) return;
        curve.parameter = ParameterIndex(e, r.Find("parameter"), r.At("parameter"), r.problems());
        const Json* points = r.Find("points");
        std::string at = r.At("points");
        if (!points || !points->is_array() || points->empty()) {
            r.problems().Error(at, "expected a list of [parameter value, factor] points");
            return;
        }
        for (size_t i = 0; i < points->size(); ++i) {
            const Json& pt = (*points)[i];
            std::string pointAt = at + "/" + std::to_string(i);
            if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
                r.problems().Error(pointAt, "expected [parameter value, factor], got " + Shown(pt));
                return;
            }
            float x = pt[0].get<float>(), y = pt[1].get<float>();
            if (!(y >= lo && y <= hi)) {
                r.problems().Error(pointAt, "the factor must be from " + Number(lo) + " to " + Number(hi));
                return;
            }
            if (!curve.points.empty() && x <= curve.points.back().first) {
                r.problems().Error(pointAt, "points must go up in parameter value");
                return;
            }
            curve.points.emplace_back(x, y);
        }
    }

    void ReadLayers(ObjectReader& parent, std::string_view key, const EventDesc& e,
                    std::vector<LayerDesc>& out, bool allowTriggers) {
        const Json* v = parent.Find(key);
        std::string at = parent.At(key);
        if (!v || !v->is_array() || v->empty()) {
            parent.problems().Error(at, "expected a list of layers");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            ObjectReader r((*v)[i], at + "/" + std::to_string(i), parent.problems(),
                           {"sounds", "pick", "volume", "pan", "delay", "when", "fade", "gain", "rate", "bus",
                            "trigger"});
            if (!r.valid()) return;
            LayerDesc layer;
            ReadLayerSounds(r, layer);
            r.Choice(
                "pick", layer.pick,
                {{"random", PickMode::Random}, {"sequence", PickMode::Sequence}, {"all", PickMode::All}});
            r.Num("volume", layer.volume, 0, 10);
            r.Num("pan", layer.pan, -1, 1);
            r.Num("delay", layer.delay, 0, kMaxSeconds);
            r.Num("fade", layer.fade, 0, kMaxSeconds);
            if (const Json* when = r.Find("when")) {
                ObjectReader w(*when, r.At("when"), r.problems(), {"parameter", "min", "max"});
                if (w.valid()) {
                    layer.when.parameter =
                        ParameterIndex(e, w.Find("parameter"), w.At("parameter"), w.problems());
                    w.Num("min", layer.when.min, -1e9, 1e9);
                    w.Num("max", layer.when.max, -1e9, 1e9);
                    if (layer.when.min > layer.when.max) w.problems().Error(w.At("max"), "max is below min");
                }
            }
            ReadCurve(r, "gain", e, layer.gain, 0, 10);
            ReadCurve(r, "rate", e, layer.rate, 0.05f, 8);
            std::string bus;
            if (r.String("bus", bus)) {
                layer.bus = bank_.FindBus(bus);
                if (layer.bus < 0) r.problems().Error(r.At("bus"), "unknown bus \"" + bus + "\"");
            }
            if (const Json* trigger = r.Find("trigger")) {
                if (!allowTriggers) r.problems().Error(r.At("trigger"), "stingers belong in the main layers");
                ObjectReader t(*trigger, r.At("trigger"), r.problems(), {"parameter", "value"});
                if (t.valid()) {
                    layer.trigger = ParameterIndex(e, t.Find("parameter"), t.At("parameter"), t.problems());
                    if (!t.Num("value", layer.triggerValue, -1e9, 1e9))
                        t.problems().Error(t.At("value"), "a stinger needs the value that fires it");
                }
            }
            out.push_back(std::move(layer));
        }
    }

    void ReadLayerSounds(ObjectReader& r, LayerDesc& layer) {
        const Json* v = r.Find("sounds");
        std::string at = r.At("sounds");
        std::vector<std::string> names;
        if (v && v->is_string()) {
            names.push_back(v->get<std::string>());
        } else if (v && v->is_array() && !v->empty() &&
                   std::all_of(v->begin(), v->end(), [](const Json& s) { return s.is_string(); })) {
            for (const Json& s : *v) names.push_back(s.get<std::string>());
        } else {
            r.problems().Error(at, "expected a sound name or a list of sound names");
            return;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            std::string nameAt = names.size() > 1 || (v && v->is_array()) ? at + "/" + std::to_string(i) : at;
            if (!sounds_.count(names[i])) {
                r.problems().Error(nameAt, "unknown sound \"" + names[i] + "\"");
                continue;
            }
            auto sound = SourceNamed(names[i]);
            if (!sound) {
                r.problems().Error(nameAt, "the sound \"" + names[i] + "\" did not load");
                continue;
            }
            layer.sounds.push_back(std::move(sound));
        }
    }

    std::shared_ptr<EventDesc> ReadEvent(const Json& json, Problems& p) {
        auto e = std::make_shared<EventDesc>();
        ObjectReader r(json, "", p,
                       {"bus", "loop", "positional", "volume", "fadeOut", "minDistance", "maxDistance",
                        "parameters", "gain", "rate", "layers", "ending"});
        if (!r.valid()) return e;
        std::string bus;
        if (!r.String("bus", bus)) {
            if (!p.failed()) p.Error("/bus", "an event needs its bus");
        } else {
            e->bus = bank_.FindBus(bus);
            if (e->bus < 0) p.Error("/bus", "unknown bus \"" + bus + "\"");
        }
        r.Bool("loop", e->loop);
        r.Bool("positional", e->positional);
        r.Num("volume", e->volume, 0, 10);
        r.Num("fadeOut", e->fadeOut, 0, kMaxSeconds);
        r.Num("minDistance", e->minDistance, 0.001, 1e6);
        r.Num("maxDistance", e->maxDistance, 0.001, 1e6);
        if (e->maxDistance <= e->minDistance) p.Error("/maxDistance", "must be greater than minDistance");
        if (const Json* params = r.Find("parameters")) {
            if (!params->is_object()) {
                p.Error("/parameters", "expected an object of named parameters");
                return e;
            }
            for (const auto& item : params->items()) {
                ObjectReader pr(item.value(), "/parameters/" + item.key(), p, {"initial", "min", "max"});
                ParameterDesc d{item.key()};
                pr.Num("min", d.min, -1e9, 1e9);
                pr.Num("max", d.max, -1e9, 1e9);
                pr.Num("initial", d.initial, -1e9, 1e9);
                if (d.min > d.max) p.Error(pr.At("max"), "max is below min");
                if (d.initial < d.min || d.initial > d.max) p.Error(pr.At("initial"), "outside min..max");
                e->parameters.push_back(d);
            }
        }
        ReadCurve(r, "gain", *e, e->gain, 0, 10);
        ReadCurve(r, "rate", *e, e->rate, 0.05f, 8);
        ReadLayers(r, "layers", *e, e->layers, true);
        if (const Json* ending = r.Find("ending")) {
            ObjectReader er(*ending, "/ending", p, {"parameter", "at", "layers"});
            if (er.valid()) {
                e->ending.parameter = ParameterIndex(*e, er.Find("parameter"), er.At("parameter"), p);
                e->ending.min = 1;
                er.Num("at", e->ending.min, -1e9, 1e9);
                if (er.Find("layers")) ReadLayers(er, "layers", *e, e->endingLayers, false);
            }
        }
        return e;
    }

    SoundBank& bank_;
    std::string label_;
    std::filesystem::path baseDir_;
    std::vector<std::string>& messages_;
    std::map<std::string, SoundEntry> sounds_;
};

}  // namespace

bool SoundBank::Parse(const Json& json, std::string_view label, const std::filesystem::path& baseDir,
                      std::vector<std::string>& messages) {
    if (!json.is_object()) {
        messages.push_back(std::string(label) + ": expected an object with buses, sounds and events");
        return false;
    }
    BankReader reader(*this, label, baseDir, messages);
    for (const auto& item : json.items())
        if (item.key() != "buses" && item.key() != "sounds" && item.key() != "events")
            messages.push_back(std::string(label) + " /" + item.key() + ": unknown field, ignored");
    if (auto it = json.find("buses"); it != json.end()) reader.ReadBuses(*it);
    if (auto it = json.find("sounds"); it != json.end()) reader.ReadSounds(*it);
    if (auto it = json.find("events"); it != json.end()) reader.ReadEvents(*it);
    return true;
}

bool SoundBank::Load(const std::filesystem::path& file, std::vector<std::string>& messages) {
    std::ifstream in(file);
    if (!in) {
        messages.push_back(file.string() + ": cannot open the sound bank");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Reading a file is the boundary where a parse fault is caught and reported.
    Json json;
    try {
        json = Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        messages.push_back(file.string() + ": " + error.what());
        return false;
    }
    return Parse(json, file.string(), file.parent_path(), messages);
}

}  // namespace trio
