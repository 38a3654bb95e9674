// The sound middleware: event instances made by path, their parameters and lifetimes,
// the mixing buses, the listener, the mixer that renders it all at 48 kHz, and a log of
// what started and stopped. Everything here runs on the game thread; the device's
// thread only reads the AudioStream that the mixer fills.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioStream.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Engine.h"

namespace trio {

class AudioSystem;

enum class StopMode { AllowFadeOut, Immediate };

// Stopped: made and not started, or over. Playing: sounding. Stopping: fading out.
enum class PlaybackState { Stopped, Playing, Stopping };

// A handle to one instance of a sound event. An invalid handle (from an unknown path,
// or once its instance has been freed) accepts every call and does nothing. Handles
// are small values; they stay usable only while the AudioSystem that made them lives.
class EventInstance {
  public:
    EventInstance() = default;

    // Whether the instance still exists: false for unknown paths and once it is freed.
    bool IsValid() const;
    // Plays from the start (again, when it already plays).
    void Start();
    // Stops, fading out over the event's fade time or at once. Nothing when stopped.
    void Stop(StopMode mode = StopMode::AllowFadeOut);
    // Frees the instance when it has ended (at once when it is not playing); it goes on
    // playing until then. Its handles become invalid when it is freed.
    void Release();
    // Sets a named parameter, clamped to its range; an unknown name is logged once per
    // event and parameter and changes nothing.
    void SetParameter(std::string_view name, float value);
    // A parameter's value; 0 for an unknown name or an invalid instance.
    float GetParameter(std::string_view name) const;
    // Where a positional event sounds, in world space.
    void SetPosition(const glm::vec3& position);
    // Seconds the instance has played since it started: it stands still while its bus
    // is paused. 0 for an invalid instance.
    double TimelinePosition() const;
    // Stopped for an invalid instance.
    PlaybackState State() const;
    // Playing or fading out.
    bool IsPlaying() const { return State() != PlaybackState::Stopped; }
    // The event path; empty for an invalid instance.
    std::string path() const;

    friend bool operator==(const EventInstance&, const EventInstance&) = default;

  private:
    friend class AudioSystem;
    EventInstance(AudioSystem* system, uint32_t index, uint32_t generation)
        : system_(system), index_(index), generation_(generation) {}

    AudioSystem* system_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A handle to a mixing bus. An invalid handle (unknown path) does nothing.
class Bus {
  public:
    Bus() = default;

    bool IsValid() const { return system_ != nullptr; }
    // Scales everything routed through the bus and its children; values below 0 mix as 0.
    void SetVolume(float volume);
    float volume() const;
    // A paused bus holds its events where they are: they neither sound nor advance.
    void SetPaused(bool paused);
    bool paused() const;
    std::string path() const;

  private:
    friend class AudioSystem;
    Bus(AudioSystem* system, int index) : system_(system), index_(index) {}

    AudioSystem* system_ = nullptr;
    int index_ = -1;
};

// One line of the event log.
struct AudioLogEntry {
    enum class Kind { Start, Stop, End, Parameter };
    Kind kind = Kind::Start;
    double time = 0;  // seconds of audio mixed before it happened
    uint32_t instance = 0;
    std::string path;
    bool fade = false;  // Stop: with fade-out
    // Start: every parameter's value; Parameter: the one that changed.
    std::vector<std::pair<std::string, float>> parameters;
    bool positional = false;
    glm::vec3 position{0};

    // "start event:/SFX/InGame/Pad Open Pitch=0.2", "stop event:/Music/World1_4 fade", ...
    std::string ToString() const;
};

// The engine's sound service (engine.System<AudioSystem>()). The mix is made on the game
// thread at the end of each frame, one frame's worth of real time, so that one-shots
// end and released instances are freed at the same moments with a device or without.
// A device takes the mix from an AudioStream on its own thread; nothing else is shared.
class AudioSystem : public EngineSystem {
  public:
    static constexpr int kBlockFrames = 256;
    static constexpr size_t kLogCapacity = 4096;

    AudioSystem();
    ~AudioSystem() override;

    // Loads a bank file, logging each problem (file, entry, field); broken entries stay
    // silent and the rest plays. Returns false when the file could not be read at all.
    // Buses keep their volume and pause across loads; the bank's events replace the
    // previous ones (instances already made play on).
    bool LoadBank(const std::filesystem::path& file);
    // The same from parsed JSON; `label` names it in messages.
    bool LoadBank(const Json& json, std::string_view label, const std::filesystem::path& baseDir = {});
    // The problems met by the last load.
    const std::vector<std::string>& bankMessages() const { return bankMessages_; }

    // A new instance of the event at `path`, stopped. An unknown path is logged once and
    // gives an invalid instance.
    EventInstance CreateInstance(std::string_view path);
    bool HasEvent(std::string_view path) const;
    // The bus at `path`; an unknown path is logged once and gives an invalid bus.
    Bus GetBus(std::string_view path);

    // Where the ears are: positional events are attenuated by distance from here and
    // panned by the listener's right (+x of its rotation).
    void SetListener(const glm::vec3& position, const glm::quat& rotation);

    // The device's stream; null (the default) is the null device, which discards what
    // is mixed. Time and lifetimes advance the same way either way.
    void SetOutput(std::shared_ptr<AudioStream> stream);

    // Mixes `frames` interleaved stereo frames into `out` (overwriting it) and advances
    // every instance by as much.
    void Render(float* out, int frames);
    // Mixes `seconds` of audio into the output, carrying the fraction of a frame over.
    void Advance(double seconds);
    // At the frame's Present phase: advances by the frame's real (unscaled) time.
    void Step(FramePhase phase) override;

    // Seconds of audio mixed so far.
    double time() const { return static_cast<double>(mixedFrames_) / kSampleRate; }

    // What started, stopped, ended and changed, oldest first (the last kLogCapacity).
    const std::deque<AudioLogEntry>& eventLog() const { return log_; }
    void ClearEventLog() { log_.clear(); }

    // Instances that exist (made and not freed), and voices that are sounding.
    int instanceCount() const;
    int voiceCount() const;
    // The instances playing or fading out, oldest first.
    std::vector<EventInstance> PlayingInstances();
    // Every bus, the master first, each before its children.
    std::vector<Bus> Buses();
    // Bytes of rendered and loaded samples the bank's sources hold now.
    size_t LoadedSampleBytes() const;

  private:
    friend class EventInstance;
    friend class Bus;

    // Keeps the problems of a load as bankMessages and logs them.
    void Report(ContentProblems& problems);

    struct Instance {
        std::shared_ptr<const EventDesc> desc;
        uint32_t generation = 1;
        uint32_t id = 0;
        bool used = false;
        bool released = false;
        bool inEnding = false;
        PlaybackState state = PlaybackState::Stopped;
        std::vector<float> parameters;
        std::vector<float> gates;  // one per main layer, then one per ending layer
        glm::vec3 position{0};
        float fade = 1;
        uint64_t playedFrames = 0;
        std::vector<Voice> voices;
    };
    struct BusState {
        std::string path;
        int parent = -1;
        float bankVolume = 1;
        float volume = 1;
        bool paused = false;
        // Worked out once per block from the chain up to the master.
        float gain = 1;
        bool held = false;
    };

    Instance* Resolve(const EventInstance& handle);
    const Instance* Resolve(const EventInstance& handle) const;
    void Install(SoundBank& bank);

    void StartInstance(Instance& inst);
    void StopInstance(Instance& inst, StopMode mode);
    void ReleaseInstance(Instance& inst);
    void SetInstanceParameter(Instance& inst, std::string_view name, float value);
    void SpawnLayer(Instance& inst, const LayerDesc& layer, int gate, bool loop);
    void EnterEnding(Instance& inst);
    void EndInstance(Instance& inst);
    void FreeInstance(Instance& inst);
    void CutVoices(Instance& inst);

    void UpdateBuses();
    void MixBlock(float* block, int frames);
    void MixInstance(Instance& inst, float* block, int frames);

    void Record(AudioLogEntry entry);
    AudioLogEntry Entry(AudioLogEntry::Kind kind, const Instance& inst) const;

    std::unordered_map<std::string, std::shared_ptr<const EventDesc>> events_;
    std::vector<std::string> bankMessages_;
    std::vector<BusState> buses_;
    std::vector<Instance> instances_;
    std::vector<uint32_t> freeSlots_;
    uint32_t nextId_ = 1;
    // Voices cut off by an immediate stop, a restart or an ending: they ramp to silence
    // over one block instead of clicking.
    std::vector<Voice> tails_;

    glm::vec3 listenerPosition_{0};
    glm::vec3 listenerRight_{1, 0, 0};

    std::shared_ptr<AudioStream> output_;
    std::vector<float> scratch_;
    double pendingFrames_ = 0;
    uint64_t mixedFrames_ = 0;

    std::deque<AudioLogEntry> log_;
    std::set<std::string, std::less<>> reportedPaths_;
    // Picks of random and sequence layers, so that a random layer never repeats itself.
    std::unordered_map<const LayerDesc*, size_t> lastPick_;
    std::mt19937 random_{0x5eed};
};

}  // namespace trio
