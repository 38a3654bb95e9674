// The sound bank: for each event path what it plays (layers of sources, picked or
// layered), its bus, whether it loops, where it sounds and how its parameters act;
// and the tree of mixing buses under "bus:/Master". Read from content/audio/bank.json.
#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Synth.h"
#include "engine/core/ContentProblem.h"

namespace trio {

using Json = nlohmann::json;

// A named float parameter of an event: its value before anyone sets it, and the range
// that values set later are clamped to.
struct ParameterDesc {
    std::string name;
    float initial = 0;
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();
};

// A source of the bank: a recipe rendered when it is played, or samples read from a
// file when the bank loaded. A long recipe (a song's layer) lives only while voices
// play it, so that the songs heard earlier do not stay in memory; a short one is kept
// for the next time.
class SoundSource {
  public:
    // Rendered recipes longer than this are freed when the last voice playing them ends.
    static constexpr double kKeptSeconds = 4;

    explicit SoundSource(std::shared_ptr<const Recipe> recipe) : recipe_(std::move(recipe)) {}
    explicit SoundSource(std::shared_ptr<Sound> sound) : kept_(std::move(sound)) {}

    // The samples: the ones in memory, else made now (a sequence renders as it plays).
    std::shared_ptr<Sound> Get();
    // The samples' bytes in memory; 0 when nothing holds them.
    size_t LoadedBytes() const;

  private:
    std::shared_ptr<const Recipe> recipe_;
    std::shared_ptr<Sound> kept_;
    std::weak_ptr<Sound> playing_;
};

// A factor that follows one parameter: linear between (value, factor) points, flat
// outside them.
struct ParameterCurve {
    int parameter = -1;  // index into the event's parameters; -1: no curve
    std::vector<std::pair<float, float>> points;

    // The factor for the instance's parameter values; 1 without a curve.
    float Evaluate(const std::vector<float>& values) const;
};

// The values [min, max] of one parameter.
struct ParameterRange {
    int parameter = -1;  // -1: always inside
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();

    bool Contains(const std::vector<float>& values) const;
};

// How a layer with several sources chooses: one at random (never the same twice in a
// row), one after another, or all of them at once.
enum class PickMode { Random, Sequence, All };

// One layer of an event. A layer gated by `when` keeps its place in time while it is
// silent and fades in and out over `fade` seconds as the parameter moves. A layer with
// a trigger is a stinger: it plays once each time its parameter is set to the value.
struct LayerDesc {
    std::vector<std::shared_ptr<SoundSource>> sounds;
    PickMode pick = PickMode::Random;
    float volume = 1;
    float pan = 0;    // -1 left .. 1 right, for events that are not positional
    float delay = 0;  // seconds after the start
    ParameterRange when;
    float fade = 0.05f;
    ParameterCurve gain;
    ParameterCurve rate;
    int bus = -1;  // -1: the event's own bus
    int trigger = -1;
    float triggerValue = 0;
};

// What one event path plays.
struct EventDesc {
    std::string path;
    int bus = 0;
    bool loop = false;
    bool positional = false;
    float volume = 1;
    float fadeOut = 0.2f;
    // Positional events are at full volume within minDistance and fall linearly to
    // silence at maxDistance.
    float minDistance = 2;
    float maxDistance = 40;
    std::vector<ParameterDesc> parameters;
    ParameterCurve gain;
    ParameterCurve rate;
    std::vector<LayerDesc> layers;
    // When the parameter enters this range the event leaves its main layers and plays
    // the ending layers once, then ends.
    ParameterRange ending;
    std::vector<LayerDesc> endingLayers;

    // The index of a parameter by name; -1 when the event has none of that name.
    int FindParameter(std::string_view name) const;
};

// A mixing bus; the parent of every bus but the master is the bus one path step up.
struct BusDesc {
    std::string path;
    int parent = -1;
    float volume = 1;
};

inline constexpr std::string_view kMasterBus = "bus:/Master";

class SoundBank {
  public:
    // Reads a bank file. Each problem goes to problems under the JSON pointer of
    // its field, naming the event, sound or bus; an entry with a problem is left
    // out and the rest loads. Returns false when the file cannot be read or
    // parsed at all, or holds no object.
    bool Load(const std::filesystem::path& file, ContentProblems& problems);
    // The same from parsed JSON; WAV files are found relative to `baseDir`.
    bool Parse(const Json& json, const std::filesystem::path& baseDir, ContentProblems& problems);

    // The index of a bus by path; -1 when the bank has none.
    int FindBus(std::string_view path) const;

    // buses[0] is always the master bus.
    std::vector<BusDesc> buses{{std::string(kMasterBus), -1, 1.0f}};
    std::map<std::string, std::shared_ptr<EventDesc>, std::less<>> events;
};

}  // namespace trio
