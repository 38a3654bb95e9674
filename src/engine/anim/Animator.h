// Animator: the component that runs an animation controller on its object
// (parameters, states per layer, transitions, events), the engine system that
// advances every animator once a frame, and the wait on animation progress.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/WakeUpList.h"

namespace trio {

// Which clock an animator follows: game time (stands still while paused) or real time.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr std::pair<AnimatorUpdateMode, std::string_view> entries[] = {
        {AnimatorUpdateMode::Normal, "Normal"}, {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"}};
};

// What a layer is playing. While a layer blends from one state to the next, the
// state being blended in is the current one: waits on progress measure it.
struct AnimatorStateInfo {
    std::string name;          // empty when the layer does not exist
    float normalizedTime = 0;  // passes played: 0..1 in the first, the whole part counts loops
    float length = 0;          // seconds of one pass at speed 1
    float speed = 0;           // the state's speed with its speed parameter applied
    bool loop = false;

    bool IsName(std::string_view state) const { return !name.empty() && name == state; }
};

// Runs the controller named by `controller` (content/animation/<name>.json).
// It advances at the frame's animation step. Animation events call the
// operations registered with AddEventHandler by the object's components.
// A missing or broken controller is reported once; the animator then does nothing.
class Animator : public Component {
  public:
    std::string controller;  // content name of the controller, e.g. "Character"
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Sleepers that follow this animation while it rests (sinking walls, sled
    // tracks): the first advance after a parameter or a layer weight is set, a
    // state played or the animator rebound wakes them, once the change shows in
    // the states.
    WakeUpList followers;

    void Awake() override;
    void Describe(Fields& f) override;

    // True when the controller is loaded and bound.
    bool isValid() const;

    // Parameters. Unknown names and wrong types write one log line per name and do nothing;
    // getters then return false, 0 or 0.0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // A trigger stays set until a transition that tests it is taken (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at a normalised time (0 its start, 1 its end), cancelling any
    // blend. layer -1 takes the first layer that has the state. Events at or after
    // that time fire as it plays on. An unknown state writes a log line and does nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // The layer's current state; an empty info for a layer that does not exist.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // True while the layer blends into its current state.
    bool IsInTransition(int layer) const;

    int layerCount() const;
    // The layer's index, or -1.
    int GetLayerIndex(std::string_view layer) const;
    // The layer's name; empty for a layer that does not exist.
    std::string GetLayerName(int layer) const;
    // 0 for a layer that does not exist.
    float GetLayerWeight(int layer) const;
    // Sets a layer's weight, clamped to 0..1; nothing for a layer that does not exist.
    void SetLayerWeight(int layer, float weight);

    // Back to every layer's default state at its start, default parameter values,
    // no trigger set and the layers' default weights.
    void Rebind();

    // Advances by `deltaTime` seconds and fires the events passed. The animation
    // system calls it once a frame; tools may call it to scrub.
    void Advance(float deltaTime);

    // Calls receiver.*method when an event names `function`. Several handlers may
    // take one name; they are called in the order added. Handlers of a destroyed
    // receiver are dropped. An event that no handler takes is ignored.
    template <class C>
    void AddEventHandler(std::string function, C& receiver, void (C::*method)()) {
        AddHandler(std::move(function), receiver, [r = Ref<C>(receiver), method](const AnimationEvent&) {
            if (C* c = r.get()) (c->*method)();
        });
    }
    template <class C>
    void AddEventHandler(std::string function, C& receiver, void (C::*method)(const std::string&)) {
        AddHandler(std::move(function), receiver, [r = Ref<C>(receiver), method](const AnimationEvent& e) {
            if (C* c = r.get()) (c->*method)(e.stringParameter);
        });
    }
    template <class C>
    void AddEventHandler(std::string function, C& receiver, void (C::*method)(float)) {
        AddHandler(std::move(function), receiver, [r = Ref<C>(receiver), method](const AnimationEvent& e) {
            if (C* c = r.get()) (c->*method)(e.floatParameter);
        });
    }
    template <class C>
    void AddEventHandler(std::string function, C& receiver, void (C::*method)(int)) {
        AddHandler(std::move(function), receiver, [r = Ref<C>(receiver), method](const AnimationEvent& e) {
            if (C* c = r.get()) (c->*method)(e.intParameter);
        });
    }
    template <class C>
    void AddEventHandler(std::string function, C& receiver, void (C::*method)(const AnimationEvent&)) {
        AddHandler(std::move(function), receiver, [r = Ref<C>(receiver), method](const AnimationEvent& e) {
            if (C* c = r.get()) (c->*method)(e);
        });
    }
    // Removes every handler of receiver.
    void RemoveEventHandlers(const Component& receiver);

  private:
    struct Layer {
        int state = 0;
        double time = 0;    // normalised; may run past 1 for looping states
        bool fresh = true;  // just entered: an event at the entry time still fires
        int source = -1;    // the state blended out of, or -1
        double sourceTime = 0;
        bool sourceFresh = false;
        double blendElapsed = 0;
        double blendDuration = 0;
        float weight = 1;
    };
    struct Handler {
        std::string function;
        ObjectId receiver;
        std::function<void(const AnimationEvent&)> call;
    };
    struct Fired {
        double at;
        const AnimationEvent* event;
    };

    void AddHandler(std::string function, Component& receiver,
                    std::function<void(const AnimationEvent&)> call);
    // Binds the controller named by `controller` when it changed since the last bind.
    void Bind() const;
    // Default states, parameter values and weights of the bound controller.
    void ResetState() const;
    // The parameter's index when it exists with that type, else -1 (logged once).
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    void Warn(const std::string& what) const;
    double Rate(const AnimatorState& state) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Take(Layer& layer, const AnimatorLayer& def, const AnimatorTransition& t);
    const AnimatorTransition* ConditionTransition(const Layer& layer, const AnimatorLayer& def) const;
    void AdvanceLayer(Layer& layer, const AnimatorLayer& def, double deltaTime);
    // Moves a state's time from `time` by `step` seconds (or to its time parameter)
    // and collects the events passed.
    double Move(const AnimatorState& state, double time, double step, bool& fresh);
    void Collect(const AnimatorState& state, double from, double to, bool inclusive);
    void Dispatch();

    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable std::string boundName_;
    mutable bool bindTried_ = false;
    mutable std::vector<AnimatorValue> values_;
    mutable std::vector<Layer> layers_;
    mutable std::set<std::string, std::less<>> warned_;
    std::vector<Handler> handlers_;
    mutable bool stirred_ = false;  // a change since the last advance
    std::vector<Fired> fired_;
    std::vector<const AnimationEvent*> pending_;
    int dispatching_ = 0;
};

// Advances every live, enabled animator at the frame's animation step, and
// loads controllers once per name for all of them.
class AnimatorSystem final : public EngineSystem {
  public:
    void Step(FramePhase phase) override;

    // The folder controllers are read from (<folder>/<name>.json); "content/animation" by default.
    void SetFolder(std::string folder) { folder_ = std::move(folder); }
    const std::string& folder() const { return folder_; }
    // The named controller, loaded on first use and shared; nullptr when the file
    // is missing or broken (its problems are logged once, on the first request).
    std::shared_ptr<const AnimatorController> Controller(const std::string& name);
    // Makes a controller known under a name without a file.
    void Add(const std::string& name, std::shared_ptr<const AnimatorController> controller);

  private:
    friend class Animator;
    void Register(Animator& animator) { animators_.emplace_back(&animator); }

    std::string folder_ = "content/animation";
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::vector<Ref<Animator>> animators_;
};

// Waits until the current state of the animator's layer reaches normalizedTime;
// goes on at once when it already has. An animator that is gone or has no
// controller never holds a sequence: the wait then ends at once.
UntilAwaiter WaitForAnimation(Animator& animator, int layer, float normalizedTime);

}  // namespace trio
