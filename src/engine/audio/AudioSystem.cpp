// Event instances, buses and the block mixer of the sound middleware.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace trio {

// ---- handles ----

bool EventInstance::IsValid() const {
    return system_ && system_->Resolve(*this);
}

void EventInstance::Start() {
    if (auto* inst = system_ ? system_->Resolve(*this) : nullptr) system_->StartInstance(*inst);
}

void EventInstance::Stop(StopMode mode) {
    if (auto* inst = system_ ? system_->Resolve(*this) : nullptr) system_->StopInstance(*inst, mode);
}

void EventInstance::Release() {
    if (auto* inst = system_ ? system_->Resolve(*this) : nullptr) system_->ReleaseInstance(*inst);
}

void EventInstance::SetParameter(std::string_view name, float value) {
    if (auto* inst = system_ ? system_->Resolve(*this) : nullptr)
        system_->SetInstanceParameter(*inst, name, value);
}

float EventInstance::GetParameter(std::string_view name) const {
    const auto* inst = system_ ? std::as_const(*system_).Resolve(*this) : nullptr;
    if (!inst) return 0;
    int index = inst->desc->FindParameter(name);
    return index < 0 ? 0 : inst->parameters[static_cast<size_t>(index)];
}

void EventInstance::SetPosition(const glm::vec3& position) {
    // Stored without a log entry; the next mixed block picks it up for distance and panning.
    if (auto* inst = system_ ? system_->Resolve(*this) : nullptr) inst->position = position;
}

double EventInstance::TimelinePosition() const {
    const auto* inst = system_ ? std::as_const(*system_).Resolve(*this) : nullptr;
    // The count grows by whole mixed blocks, so the position moves in steps of up to kBlockFrames.
    return inst ? static_cast<double>(inst->playedFrames) / kSampleRate : 0.0;
}

PlaybackState EventInstance::State() const {
    const auto* inst = system_ ? std::as_const(*system_).Resolve(*this) : nullptr;
    return inst ? inst->state : PlaybackState::Stopped;
}

std::string EventInstance::path() const {
    const auto* inst = system_ ? std::as_const(*system_).Resolve(*this) : nullptr;
    return inst ? inst->desc->path : std::string();
}

void Bus::SetVolume(float volume) {
    // The index stays good across bank loads because buses_ never shrinks or reorders. UpdateBuses
    // takes the new volume up at the next block.
    if (system_) system_->buses_[static_cast<size_t>(index_)].volume = volume;
}

float Bus::volume() const {
    return system_ ? system_->buses_[static_cast<size_t>(index_)].volume : 0.0f;
}

void Bus::SetPaused(bool paused) {
    if (system_) system_->buses_[static_cast<size_t>(index_)].paused = paused;
}

bool Bus::paused() const {
    return system_ && system_->buses_[static_cast<size_t>(index_)].paused;
}

std::string Bus::path() const {
    return system_ ? system_->buses_[static_cast<size_t>(index_)].path : std::string();
}

std::string AudioLogEntry::ToString() const {
    // The words are indexed by Kind, so their order must match the enum: Start, Stop, End,
    // Parameter.
    static constexpr const char* kWords[] = {"start", "stop", "end", "set"};
    std::ostringstream s;
    s << kWords[static_cast<int>(kind)] << ' ' << path;
    for (const auto& [name, value] : parameters) s << ' ' << name << '=' << value;
    if (kind == Kind::Start && positional)
        s << " at (" << position.x << ", " << position.y << ", " << position.z << ')';
    if (kind == Kind::Stop) s << (fade ? " fade" : " immediate");
    return s.str();
}

// ---- the system ----

AudioSystem::AudioSystem() {
    // The master takes index 0, ahead of any bank's buses, because UpdateBuses needs parents to
    // come before children.
    buses_.push_back({std::string(kMasterBus)});
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::LoadBank(const std::filesystem::path& file) {
    SoundBank bank;
    ContentProblems problems(file.string());
    bool ok = bank.Load(file, problems);
    Report(problems);
    // Installing happens whatever Load returned, so the previous bank's events are replaced even
    // when the result is false.
    Install(bank);
    return ok;
}

bool AudioSystem::LoadBank(const Json& json, std::string_view label, const std::filesystem::path& baseDir) {
    SoundBank bank;
    ContentProblems problems{std::string(label)};
    bool ok = bank.Parse(json, baseDir, problems);
    Report(problems);
    Install(bank);
    return ok;
}

void AudioSystem::Report(ContentProblems& problems) {
    bankMessages_.clear();
    for (const ContentProblem& problem : problems.Take()) {
        bankMessages_.push_back(problem.Text());
        Log::Line(bankMessages_.back());
    }
}

void AudioSystem::Install(SoundBank& bank) {
    // The system's buses only grow, so that instances of an earlier bank keep theirs.
    std::vector<int> busIndex(bank.buses.size());
    // Bank indices and system indices can differ, so busIndex translates between them: if bank bus
    // 1 has the path of system bus 3, busIndex[1] becomes 3. A parent has to precede its children
    // in the bank, since its entry is read while the child is being added.
    for (size_t i = 0; i < bank.buses.size(); ++i) {
        const BusDesc& b = bank.buses[i];
        auto it =
            std::find_if(buses_.begin(), buses_.end(), [&](const BusState& s) { return s.path == b.path; });
        if (it == buses_.end()) {
            BusState state;
            state.path = b.path;
            state.parent = b.parent >= 0 ? busIndex[static_cast<size_t>(b.parent)] : -1;
            buses_.push_back(state);
            it = buses_.end() - 1;
        }
        // For a bus that already exists only the bank's volume changes; its parent, its own volume
        // and its pause are left as they were.
        it->bankVolume = b.volume;
        busIndex[i] = static_cast<int>(it - buses_.begin());
    }
    events_.clear();
    // The keys are addresses of layers inside the old descriptions. Those may be freed with the
    // events, and a new layer at the same address would inherit a stale pick.
    lastPick_.clear();
    for (auto& [path, event] : bank.events) {
        // Bus references are rewritten from bank to system indices before the event is stored as
        // const. A layer's negative bus is left alone, because MixInstance reads it as "use the
        // event's bus".
        event->bus = busIndex[static_cast<size_t>(event->bus)];
        for (auto* layers : {&event->layers, &event->endingLayers})
            for (LayerDesc& layer : *layers)
                if (layer.bus >= 0) layer.bus = busIndex[static_cast<size_t>(layer.bus)];
        events_[path] = event;
    }
}

EventInstance AudioSystem::CreateInstance(std::string_view path) {
    auto it = events_.find(std::string(path));
    if (it == events_.end()) {
        // The insert succeeds only the first time, which limits the message to one per path. The
        // "event " prefix keeps these keys apart from buses and parameters with the same name.
        if (reportedPaths_.insert("event " + std::string(path)).second)
            Log::Line("Audio: unknown event \"" + std::string(path) + "\"");
        return {};
    }
    uint32_t index;
    // Freed slots are reused before the vector grows. Growing can move every Instance, so a
    // reference to one must not be kept across this call; handles hold an index instead.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(instances_.size());
        instances_.emplace_back();
    }
    Instance& inst = instances_[index];
    uint32_t generation = inst.generation;
    // Everything is reset except the generation, which must survive so that handles to the slot's
    // earlier occupants still fail in Resolve.
    inst = Instance{};
    inst.generation = generation;
    inst.used = true;
    inst.id = nextId_++;
    inst.desc = it->second;
    for (const ParameterDesc& p : inst.desc->parameters) inst.parameters.push_back(p.initial);
    inst.gates.assign(inst.desc->layers.size() + inst.desc->endingLayers.size(), 1.0f);
    return EventInstance(this, index, generation);
}

bool AudioSystem::HasEvent(std::string_view path) const {
    return events_.count(std::string(path)) > 0;
}

Bus AudioSystem::GetBus(std::string_view path) {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].path == path) return Bus(this, static_cast<int>(i));
    if (reportedPaths_.insert("bus " + std::string(path)).second)
        Log::Line("Audio: unknown bus \"" + std::string(path) + "\"");
    return {};
}

void AudioSystem::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    listenerPosition_ = position;
    // The right axis is worked out once here and reused for panning every positional instance.
    listenerRight_ = rotation * glm::vec3(1, 0, 0);
}

void AudioSystem::SetOutput(std::shared_ptr<AudioStream> stream) {
    output_ = std::move(stream);
}

AudioSystem::Instance* AudioSystem::Resolve(const EventInstance& handle) {
    if (handle.index_ >= instances_.size()) return nullptr;
    Instance& inst = instances_[handle.index_];
    // The generation tells occupants of one slot apart: after FreeInstance raises it from 1 to 2,
    // a handle holding 1 no longer matches, even once the slot is in use again.
    return inst.used && inst.generation == handle.generation_ ? &inst : nullptr;
}

const AudioSystem::Instance* AudioSystem::Resolve(const EventInstance& handle) const {
    return const_cast<AudioSystem*>(this)->Resolve(handle);
}

int AudioSystem::instanceCount() const {
    return static_cast<int>(
        std::count_if(instances_.begin(), instances_.end(), [](const Instance& i) { return i.used; }));
}

int AudioSystem::voiceCount() const {
    // Tails have left their instances but are still to be mixed, so they are counted too, as are
    // voices still waiting out a delay.
    size_t n = tails_.size();
    for (const Instance& inst : instances_)
        if (inst.used) n += inst.voices.size();
    return static_cast<int>(n);
}

std::vector<EventInstance> AudioSystem::PlayingInstances() {
    std::vector<const Instance*> playing;
    for (const Instance& inst : instances_)
        if (inst.used && inst.state != PlaybackState::Stopped) playing.push_back(&inst);
    // Slots are reused, so their order says nothing about age; the ids rise with each creation and
    // do.
    std::sort(playing.begin(), playing.end(),
              [](const Instance* a, const Instance* b) { return a->id < b->id; });
    std::vector<EventInstance> handles;
    for (const Instance* inst : playing)
        handles.push_back(
            EventInstance(this, static_cast<uint32_t>(inst - instances_.data()), inst->generation));
    return handles;
}

std::vector<Bus> AudioSystem::Buses() {
    std::vector<Bus> buses;
    for (size_t i = 0; i < buses_.size(); ++i) buses.push_back(Bus(this, static_cast<int>(i)));
    return buses;
}

size_t AudioSystem::LoadedSampleBytes() const {
    // Several layers may share one source, so the set makes its bytes count once.
    std::set<const SoundSource*> counted;
    size_t bytes = 0;
    for (const auto& [path, event] : events_)
        for (const auto* layers : {&event->layers, &event->endingLayers})
            for (const LayerDesc& layer : *layers)
                for (const std::shared_ptr<SoundSource>& source : layer.sounds)
                    if (counted.insert(source.get()).second) bytes += source->LoadedBytes();
    return bytes;
}

// ---- instance lifetime ----

void AudioSystem::StartInstance(Instance& inst) {
    const EventDesc& d = *inst.desc;
    // On a restart the voices already sounding move to tails_ and ramp out while the new ones
    // begin.
    CutVoices(inst);
    inst.state = PlaybackState::Playing;
    inst.fade = 1;
    inst.playedFrames = 0;
    inst.inEnding = false;
    // Gates are set straight to 0 or 1 here, so a layer whose condition already holds begins at
    // full level instead of fading in. MixInstance moves them gradually afterwards.
    for (size_t i = 0; i < d.layers.size(); ++i)
        inst.gates[i] = d.layers[i].when.Contains(inst.parameters) ? 1.0f : 0.0f;
    for (size_t i = 0; i < d.endingLayers.size(); ++i)
        inst.gates[d.layers.size() + i] = d.endingLayers[i].when.Contains(inst.parameters) ? 1.0f : 0.0f;
    // Layers with a trigger parameter are skipped; SetInstanceParameter spawns them when their
    // value is reached.
    for (size_t i = 0; i < d.layers.size(); ++i)
        if (d.layers[i].trigger < 0) SpawnLayer(inst, d.layers[i], static_cast<int>(i), d.loop);
    AudioLogEntry entry = Entry(AudioLogEntry::Kind::Start, inst);
    for (size_t i = 0; i < d.parameters.size(); ++i)
        entry.parameters.emplace_back(d.parameters[i].name, inst.parameters[i]);
    Record(std::move(entry));
    // The parameters may already lie in the ending's range. The start is logged first, and
    // EnterEnding then replaces the main layers just spawned.
    if (d.ending.parameter >= 0 && d.ending.Contains(inst.parameters)) EnterEnding(inst);
}

void AudioSystem::SpawnLayer(Instance& inst, const LayerDesc& layer, int gate, bool loop) {
    auto spawn = [&](size_t k) {
        Voice v;
        v.sound = layer.sounds[k]->Get();
        // This points into the event description, which the instance's shared pointer keeps alive
        // even after another bank is loaded.
        v.layer = &layer;
        v.gate = gate;
        v.loop = loop;
        // The delay is kept in frames: 0.5 seconds becomes 24000 at 48 kHz.
        v.delay = std::llround(static_cast<double>(layer.delay) * kSampleRate);
        inst.voices.push_back(std::move(v));
    };
    size_t count = layer.sounds.size();
    // A single sound is handled here whatever the pick mode, because the random branch would
    // otherwise take a remainder by count - 1 = 0.
    if (layer.pick == PickMode::All || count == 1) {
        for (size_t k = 0; k < count; ++k) spawn(k);
    } else if (layer.pick == PickMode::Sequence) {
        // For a sequence the stored number is the next sound to play, starting from 0: three
        // sounds give 0, 1, 2, 0. It is kept per layer, so all instances of the event share the
        // sequence.
        size_t& next = lastPick_[&layer];
        spawn(next % count);
        next = (next + 1) % count;
    } else {
        // Random, never the same source twice in a row.
        auto last = lastPick_.find(&layer);
        // With a known last pick, one fewer value is drawn and results at or above it shift up by
        // one. With four sounds and last pick 1, draws 0, 1 and 2 give sounds 0, 2 and 3.
        size_t pick = random_() % (last == lastPick_.end() ? count : count - 1);
        if (last != lastPick_.end() && pick >= last->second) ++pick;
        lastPick_[&layer] = pick;
        spawn(pick);
    }
}

void AudioSystem::StopInstance(Instance& inst, StopMode mode) {
    if (inst.state == PlaybackState::Stopped) return;
    AudioLogEntry entry = Entry(AudioLogEntry::Kind::Stop, inst);
    entry.fade = mode == StopMode::AllowFadeOut;
    Record(std::move(entry));
    // Requiring a fade time above zero also protects the division by fadeOut in MixInstance. The
    // voices stay in place while fading, and MixInstance ends the instance once the fade reaches
    // 0.
    if (mode == StopMode::AllowFadeOut && inst.desc->fadeOut > 0) {
        inst.state = PlaybackState::Stopping;
        return;
    }
    CutVoices(inst);
    EndInstance(inst);
}

void AudioSystem::ReleaseInstance(Instance& inst) {
    if (inst.released) return;
    inst.released = true;
    // A playing or fading instance is only marked here; EndInstance frees it later.
    if (inst.state == PlaybackState::Stopped) FreeInstance(inst);
}

void AudioSystem::SetInstanceParameter(Instance& inst, std::string_view name, float value) {
    const EventDesc& d = *inst.desc;
    int index = d.FindParameter(name);
    if (index < 0) {
        if (reportedPaths_.insert("parameter " + d.path + " " + std::string(name)).second)
            Log::Line("Audio: event \"" + d.path + "\" has no parameter \"" + std::string(name) + "\"");
        return;
    }
    // NaN would pass through the clamp and never compare equal to the current value, so it is
    // dropped before it can reach the mix.
    if (std::isnan(value)) return;
    const ParameterDesc& p = d.parameters[static_cast<size_t>(index)];
    value = std::clamp(value, p.min, p.max);
    float& current = inst.parameters[static_cast<size_t>(index)];
    // The comparison comes after clamping: with a range of 0 to 1 and a current value of 1,
    // setting 3 does nothing. A trigger therefore fires again only after the value has changed and
    // come back.
    if (current == value) return;
    current = value;
    AudioLogEntry entry = Entry(AudioLogEntry::Kind::Parameter, inst);
    entry.parameters.emplace_back(p.name, value);
    Record(std::move(entry));
    // A stopped or fading instance keeps the new value but spawns nothing; StartInstance reads the
    // stored values later.
    if (inst.state != PlaybackState::Playing) return;
    for (size_t i = 0; i < d.layers.size(); ++i) {
        const LayerDesc& layer = d.layers[i];
        if (layer.trigger == index && std::abs(value - layer.triggerValue) < 1e-4f)
            SpawnLayer(inst, layer, static_cast<int>(i), false);
    }
    // The inEnding check stops further changes within the ending's range from restarting it.
    if (!inst.inEnding && d.ending.parameter == index && d.ending.Contains(inst.parameters))
        EnterEnding(inst);
}

void AudioSystem::EnterEnding(Instance& inst) {
    const EventDesc& d = *inst.desc;
    CutVoices(inst);
    inst.inEnding = true;
    // Ending gates follow the main ones, hence the offset by layers.size(). The voices do not
    // loop, so the instance can end once they run out.
    for (size_t i = 0; i < d.endingLayers.size(); ++i)
        SpawnLayer(inst, d.endingLayers[i], static_cast<int>(d.layers.size() + i), false);
}

void AudioSystem::EndInstance(Instance& inst) {
    inst.state = PlaybackState::Stopped;
    // The entry reads the event's path through desc, so it must be made before FreeInstance resets
    // that pointer.
    Record(Entry(AudioLogEntry::Kind::End, inst));
    if (inst.released) FreeInstance(inst);
}

void AudioSystem::FreeInstance(Instance& inst) {
    CutVoices(inst);
    inst.used = false;
    inst.desc.reset();
    // This invalidates every handle to the instance at once, before the slot can be handed out
    // again.
    ++inst.generation;
    freeSlots_.push_back(static_cast<uint32_t>(&inst - instances_.data()));
}

void AudioSystem::CutVoices(Instance& inst) {
    // Only voices that have begun sounding need a ramp. Finished ones and those still waiting for
    // their delay are simply dropped by the clear.
    for (Voice& v : inst.voices)
        if (v.started && !v.done && v.delay <= 0) tails_.push_back(std::move(v));
    inst.voices.clear();
}

// ---- mixing ----

void AudioSystem::UpdateBuses() {
    // Parents always stand before their children.
    for (BusState& b : buses_) {
        // The parent's gain is already final when a child reads it. A bank volume of 0.5 and a set
        // volume of 0.8 under a parent gain of 0.5 give 0.2.
        b.gain = std::max(0.0f, b.bankVolume * b.volume);
        b.held = b.paused;
        if (b.parent >= 0) {
            const BusState& parent = buses_[static_cast<size_t>(b.parent)];
            b.gain *= parent.gain;
            b.held = b.held || parent.held;
        }
    }
}

void AudioSystem::MixInstance(Instance& inst, float* block, int frames) {
    const EventDesc& d = *inst.desc;
    const std::vector<float>& params = inst.parameters;
    const float seconds = static_cast<float>(frames) / kSampleRate;
    // The timeline, the stop fade and the gates follow the event's own bus, while each voice below
    // follows its layer's bus if it has one.
    if (!buses_[static_cast<size_t>(d.bus)].held) {
        inst.playedFrames += static_cast<uint64_t>(frames);
        // With a fade-out of 0.5 seconds, a block of 256 frames lowers the fade by about 0.011, so
        // silence takes about 94 blocks.
        if (inst.state == PlaybackState::Stopping)
            inst.fade = std::max(0.0f, inst.fade - seconds / d.fadeOut);
        for (size_t g = 0; g < inst.gates.size(); ++g) {
            const LayerDesc& layer = g < d.layers.size() ? d.layers[g] : d.endingLayers[g - d.layers.size()];
            float target = layer.when.Contains(params) ? 1.0f : 0.0f;
            // A layer without a fade time gets a step of 1, which opens or closes its gate within
            // one block. The min and max below keep a step from overshooting the target.
            float step = layer.fade > 0 ? seconds / layer.fade : 1.0f;
            float& gate = inst.gates[g];
            gate = gate < target ? std::min(target, gate + step) : std::max(target, gate - step);
        }
    }
    const float common = d.volume * d.gain.Evaluate(params) * inst.fade;
    const float commonRate = d.rate.Evaluate(params);
    // These defaults serve non-positional events and a source right at the listener, where
    // dividing by the distance is avoided. Otherwise pan is the sideways share of the offset,
    // reduced inside minDistance: 0.5 units directly to the right with a minDistance of 2 gives
    // 0.25.
    float attenuation = 1, pan = 0;
    if (d.positional) {
        glm::vec3 offset = inst.position - listenerPosition_;
        float distance = glm::length(offset);
        // Testing the far limit first means the division below runs only when maxDistance is
        // greater than minDistance. For limits 2 and 10, a distance of 4 gives 1 - 2/8 = 0.75.
        if (distance >= d.maxDistance) {
            attenuation = 0;
        } else if (distance > d.minDistance) {
            attenuation = 1 - (distance - d.minDistance) / (d.maxDistance - d.minDistance);
        }
        // Sources close to the listener move towards the middle rather than jump sides.
        if (distance > 1e-4f)
            pan = glm::dot(offset, listenerRight_) / distance * std::min(1.0f, distance / d.minDistance);
    }
    for (Voice& v : inst.voices) {
        const LayerDesc& layer = *v.layer;
        const BusState& bus = buses_[static_cast<size_t>(layer.bus >= 0 ? layer.bus : d.bus)];
        float rate = std::clamp(commonRate * layer.rate.Evaluate(params), 0.05f, 8.0f);
        if (bus.held) {
            // Fade to silence over one block, then hold still until the bus resumes.
            if (v.started && (v.gainLeft != 0 || v.gainRight != 0)) MixVoice(v, block, frames, 0, 0, rate);
            // Skipping the rest also freezes a pending delay, so a delayed voice does not use up
            // its wait while the bus is held.
            continue;
        }
        float p = d.positional ? pan : layer.pan;
        float gain = common * attenuation * layer.volume * layer.gain.Evaluate(params) *
                     inst.gates[static_cast<size_t>(v.gate)] * bus.gain;
        // Panning only lowers the far side: p = 0.25 gives left 0.75 and right 1, and the centre
        // leaves both at full gain.
        float left = gain * (p > 0 ? 1 - p : 1);
        float right = gain * (p < 0 ? 1 + p : 1);
        int offset = 0;
        if (v.delay > 0) {
            // A delay of 300 frames leaves 44 after a 256-frame block; the next block then starts
            // the voice at frame 44 and mixes the remaining 212.
            if (v.delay >= frames) {
                v.delay -= frames;
                continue;
            }
            offset = static_cast<int>(v.delay);
            v.delay = 0;
        }
        MixVoice(v, block + 2 * offset, frames - offset, left, right, rate);
    }
    // Finished voices must go before the checks below, which take an empty list to mean there is
    // nothing left to play.
    std::erase_if(inst.voices, [](const Voice& v) { return v.done; });
    if (inst.state == PlaybackState::Stopping && inst.fade <= 0) {
        CutVoices(inst);
        EndInstance(inst);
    } else if (inst.voices.empty() && (!d.loop || inst.inEnding)) {
        EndInstance(inst);
    }
}

void AudioSystem::MixBlock(float* block, int frames) {
    std::fill(block, block + 2 * frames, 0.0f);
    UpdateBuses();
    // The count is taken before the instances are mixed, because they can add tails of their own.
    // Those stay in the list and get their ramp in the next block.
    size_t tails = tails_.size();
    for (size_t i = 0; i < tails; ++i) MixVoice(tails_[i], block, frames, 0, 0, tails_[i].rate);
    tails_.erase(tails_.begin(), tails_.begin() + static_cast<std::ptrdiff_t>(tails));
    for (Instance& inst : instances_)
        if (inst.used && inst.state != PlaybackState::Stopped) MixInstance(inst, block, frames);
    // Raised after mixing, so entries logged during a block carry the time at which the block
    // began.
    mixedFrames_ += static_cast<uint64_t>(frames);
}

void AudioSystem::Render(float* out, int frames) {
    for (int done = 0; done < frames;) {
        // Bus gains, fades and gates are updated once per block, so long requests are split: 600
        // frames become 256, 256 and 88.
        int n = std::min(kBlockFrames, frames - done);
        MixBlock(out + 2 * done, n);
        done += n;
    }
    // Voices add up without limit during mixing, so the sum is clamped once at the end.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioSystem::Advance(double seconds) {
    // Written this way, the test rejects NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    pendingFrames_ += seconds * kSampleRate;
    // At 1/144 second per call, 333.33 frames are due: 333 are mixed and the third of a frame is
    // carried, adding one extra frame about every third call.
    int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    if (frames <= 0) return;
    // The buffer only grows, so it can be longer than this mix; the frame count is passed on
    // separately.
    if (scratch_.size() < static_cast<size_t>(frames) * 2) scratch_.resize(static_cast<size_t>(frames) * 2);
    Render(scratch_.data(), frames);
    if (output_) output_->Write(scratch_.data(), frames);
}

void AudioSystem::Step(FramePhase phase) {
    // Phases other than Present, and calls without a current engine, leave the mix where it is.
    if (phase == FramePhase::Present && Engine::HasCurrent())
        Advance(Engine::Current().clock().unscaledDeltaTime());
}

// ---- the event log ----

AudioLogEntry AudioSystem::Entry(AudioLogEntry::Kind kind, const Instance& inst) const {
    // The instance must still have its description, since the path and the positional flag are
    // copied from it. Copying lets the entry outlive the instance.
    AudioLogEntry entry;
    entry.kind = kind;
    entry.time = time();
    entry.instance = inst.id;
    entry.path = inst.desc->path;
    entry.positional = inst.desc->positional;
    entry.position = inst.position;
    return entry;
}

void AudioSystem::Record(AudioLogEntry entry) {
    log_.push_back(std::move(entry));
    // One entry is added per call, so dropping one from the front is enough to hold the limit.
    if (log_.size() > kLogCapacity) log_.pop_front();
}

}  // namespace trio
