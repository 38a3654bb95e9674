// Animator: parameters, per-layer state playback with transitions and blends,
// event collection and dispatch; the animation system and its controller cache.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace trio {

namespace {

// Runs during static initialisation, so the component type is known by name before it is first
// asked for.
const bool registered = [] {
    ComponentTypes::Register<Animator>("Animator");
    return true;
}();

// A layer takes at most this many transitions in one frame, so states that hand
// over to each other at once cannot hold the frame.
constexpr int kMaxTransitionsPerFrame = 8;

// Words for the wrong-type warning in Parameter.
const char* KindOf(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Int:
            return "an int";
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

// Content names are plain file names: no folders, nothing that climbs out.
bool PlainName(const std::string& name) {
    // Refusing a leading dot rules out ".." as well as hidden files; slashes fail the character
    // test below.
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' '))
            return false;
    return true;
}

}  // namespace

// Binding and parameters.

void Animator::Awake() {
    // From here on AnimatorSystem::Step advances this animator.
    gameObject().engine().System<AnimatorSystem>().Register(*this);
    Bind();
}

void Animator::Describe(Fields& f) {
    f("controller", controller);
    f("updateMode", updateMode);
}

// Binding is lazy: the public methods call this first, so parameters can be set before Awake and a
// changed controller name takes effect at the next call. It is const so that the getters can bind
// too.
void Animator::Bind() const {
    // The name is compared even when the last attempt found nothing, so a failed load isn't tried
    // again until the name changes.
    if (bindTried_ && boundName_ == controller) return;
    bindTried_ = true;
    boundName_ = controller;
    bound_.reset();
    values_.clear();
    // Emptied before the early return, so an unbound animator has no layers and the layer methods
    // can rely on the size check alone.
    layers_.clear();
    if (controller.empty() || !Engine::HasCurrent()) return;
    bound_ = Engine::Current().System<AnimatorSystem>().Controller(controller);
    ResetState();
}

bool Animator::isValid() const {
    Bind();
    return bound_ != nullptr;
}

void Animator::Warn(const std::string& what) const {
    // Each distinct text is logged once per animator, which keeps a call made every frame from
    // flooding the log.
    if (!warned_.insert(what).second) return;
    Log::Line("Animator on \"" + gameObject().Path() + "\" (controller \"" + controller + "\"): " + what);
}

// The index returned fits both the controller's parameter list and values_. It is -1 for an
// unknown name or another type; types must match exactly, so SetFloat on an int parameter warns
// and changes nothing.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    Bind();
    if (!bound_) return -1;
    int index = bound_->FindParameter(name);
    if (index < 0) {
        Warn("no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    AnimatorParameterType actual = bound_->parameters()[static_cast<size_t>(index)].type;
    if (actual != type) {
        Warn("parameter \"" + std::string(name) + "\" is " + KindOf(actual) + ", not " + KindOf(type));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Parameter(name, AnimatorParameterType::Bool);
    if (i < 0) return;
    values_[static_cast<size_t>(i)].b = value;
    // Followers aren't woken here: the flag is picked up by the next Advance, so several changes
    // in one frame wake them once.
    stirred_ = true;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Bool);
    // An unknown or wrongly typed parameter reads as false; the number getters give 0.
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = Parameter(name, AnimatorParameterType::Int);
    if (i < 0) return;
    values_[static_cast<size_t>(i)].i = value;
    stirred_ = true;
}

int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = Parameter(name, AnimatorParameterType::Float);
    if (i < 0) return;
    values_[static_cast<size_t>(i)].f = value;
    stirred_ = true;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i < 0) return;
    // A trigger is stored like a bool. It stays set until a transition that tests it is taken, or
    // until ResetTrigger or a state reset.
    values_[static_cast<size_t>(i)].b = true;
    stirred_ = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i < 0) return;
    values_[static_cast<size_t>(i)].b = false;
    stirred_ = true;
}

// Unlike the getters, asks without logging a warning.
bool Animator::HasParameter(std::string_view name) const {
    Bind();
    return bound_ && bound_->FindParameter(name) >= 0;
}

// States and layers.

void Animator::Rebind() {
    // Bind resets the state only when the controller changed; the call below does it for an
    // unchanged one.
    Bind();
    ResetState();
}

// Parameter values come first, because a state with a time parameter takes its starting time from
// them.
void Animator::ResetState() const {
    if (!bound_) return;
    values_.clear();
    for (const AnimatorParameter& p : bound_->parameters()) values_.push_back(p.defaultValue);
    layers_.assign(bound_->layers().size(), Layer{});
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& def = bound_->layers()[i];
        Layer& layer = layers_[i];
        layer.state = def.defaultState;
        const AnimatorState& state = def.states[static_cast<size_t>(layer.state)];
        if (state.timeParameter >= 0) layer.time = values_[static_cast<size_t>(state.timeParameter)].f;
        layer.weight = def.weight;
    }
    stirred_ = true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Bind();
    if (!bound_) return;
    const auto& defs = bound_->layers();
    int found = -1;
    if (layer < 0) {
        // A negative layer means the first one that has the state; the loop stops as soon as found
        // is set.
        for (size_t i = 0; i < defs.size() && found < 0; ++i)
            if (defs[i].FindState(state) >= 0) found = static_cast<int>(i);
    } else if (static_cast<size_t>(layer) < defs.size() &&
               defs[static_cast<size_t>(layer)].FindState(state) >= 0) {
        found = layer;
    }
    if (found < 0) {
        std::string where = layer < 0 ? "" : " on layer " + std::to_string(layer);
        Warn("cannot play \"" + std::string(state) + "\": no such state" + where);
        return;
    }
    const AnimatorLayer& def = defs[static_cast<size_t>(found)];
    Layer& l = layers_[static_cast<size_t>(found)];
    l.state = def.FindState(state);
    const AnimatorState& s = def.states[static_cast<size_t>(l.state)];
    // A time parameter overrides the requested time. Otherwise a looping state accepts times past
    // 1, so 2.25 is a quarter into the third pass, while a non-looping one is kept within 0 to 1.
    if (s.timeParameter >= 0)
        l.time = values_[static_cast<size_t>(s.timeParameter)].f;
    else
        l.time = s.loop ? normalizedTime : std::clamp(normalizedTime, 0.0f, 1.0f);
    // Marks the start point as not yet played, so an event exactly at that time still fires.
    l.fresh = true;
    // Drops a blend in progress, so the new state starts at once.
    l.source = -1;
    stirred_ = true;
}

// During a blend this describes the state being entered, since Take switches the layer's state
// when the blend begins.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    Bind();
    AnimatorStateInfo info;
    if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return info;
    const Layer& l = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s =
        bound_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
    info.name = s.name;
    info.normalizedTime = static_cast<float>(l.time);
    info.length = s.length;
    // Rate is in passes per second, so multiplying by the length gives back the plain speed
    // factor: speed 1.5 with a speed parameter of 2 reports 3, whatever the length.
    info.speed = static_cast<float>(Rate(s) * s.length);
    info.loop = s.loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    Bind();
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].source >= 0;
}

int Animator::layerCount() const {
    Bind();
    return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view layer) const {
    Bind();
    if (!bound_) return -1;
    const auto& defs = bound_->layers();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name == layer) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    Bind();
    if (!bound_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    return bound_->layers()[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    Bind();
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Bind();
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return;
    // clamp would let NaN through, so a weight that isn't finite becomes 0.
    layers_[static_cast<size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    stirred_ = true;
}

// Playback.

double Animator::Rate(const AnimatorState& state) const {
    // The result is in passes per second, the unit of normalized time: speed 2 on a state 0.5
    // seconds long gives 4. The speed parameter multiplies the state's own speed, so a negative
    // product plays backwards.
    double speed = state.speed;
    if (state.speedParameter >= 0) speed *= values_[static_cast<size_t>(state.speedParameter)].f;
    return speed / state.length;
}

// All conditions must hold, so a transition without conditions holds at once.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const AnimatorValue& v = values_[static_cast<size_t>(c.parameter)];
        bool isInt =
            bound_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
        double value = isInt ? v.i : v.f;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::True:
            case AnimatorConditionMode::Trigger:
                // Testing a trigger doesn't use it up; Take does that once the transition is
                // chosen.
                holds = v.b;
                break;
            case AnimatorConditionMode::False:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = value == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = value != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Any-state transitions go before the state's own, and within each list the first that holds wins,
// so their order in the controller is their priority. Those with an exit time are left to
// AdvanceLayer, which knows how far the step reaches.
const AnimatorTransition* Animator::ConditionTransition(const Layer& layer, const AnimatorLayer& def) const {
    for (const AnimatorTransition& t : def.anyStateTransitions) {
        // Without this, a condition that stays true would restart the current state again and
        // again.
        if (t.destination == layer.state && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return &t;
    }
    for (const AnimatorTransition& t : def.states[static_cast<size_t>(layer.state)].transitions)
        if (!t.hasExitTime && ConditionsHold(t)) return &t;
    return nullptr;
}

void Animator::Take(Layer& layer, const AnimatorLayer& def, const AnimatorTransition& t) {
    // Uses up the triggers, so one SetTrigger drives one transition. Layers advanced later in the
    // same frame no longer see it.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == AnimatorConditionMode::Trigger) values_[static_cast<size_t>(c.parameter)].b = false;
    if (t.duration > 0) {
        // The outgoing state's playback is saved before state, time and fresh are overwritten
        // below; it goes on playing as the blend's source.
        layer.source = layer.state;
        layer.sourceTime = layer.time;
        layer.sourceFresh = layer.fresh;
        layer.blendElapsed = 0;
        layer.blendDuration = t.duration;
    } else {
        // A source of -1 means no blend, so the switch is immediate.
        layer.source = -1;
    }
    layer.state = t.destination;
    const AnimatorState& dest = def.states[static_cast<size_t>(t.destination)];
    layer.time = dest.timeParameter >= 0 ? values_[static_cast<size_t>(dest.timeParameter)].f : t.offset;
    layer.fresh = true;
}

namespace {

// Where a state's time goes after `step` seconds at `rate` passes a second, or
// where its time parameter puts it.
double Target(double time, double step, double rate, const AnimatorValue* timeValue) {
    if (timeValue) return timeValue->f;
    return time + step * rate;
}

double Hold(const AnimatorState& state, double time) {
    // A looping time isn't wrapped: its whole part counts the passes made, which the exit and
    // event searches rely on.
    return state.loop ? time : std::clamp(time, 0.0, 1.0);
}

// The point where an exit time is passed going from `from` to `to`, or NaN.
double ExitPoint(const AnimatorState& state, float exitTime, double from, double to, bool inclusive) {
    // inclusive is set for a state just entered, so an exit time equal to its starting point
    // counts as passed; later steps leave out their starting point.
    double e = exitTime;
    if (!state.loop) {
        if (from >= e) return from;  // already at or past it: a state held at its end still leaves
        return to >= e ? e : NAN;
    }
    // A looping state played backwards passes no exit time.
    if (to < from) return NAN;
    double at = e;
    // Below 1 the exit time comes round in each pass, so k picks the next pass in which it lies
    // ahead: going from 1.3 to 2.6 with exit time 0.5, k is 1 and the point is 1.5. At 1 or more
    // it is a single point on the whole run, so 2.5 is passed halfway through the third pass.
    if (e < 1) {
        double k = inclusive ? std::ceil(from - e) : std::floor(from - e) + 1;
        at = std::max(k, 0.0) + e;
    }
    bool after = inclusive ? at >= from : at > from;
    return after && at <= to ? at : NAN;
}

}  // namespace

// Queues the events between from and to. The end counts and the start counts only when inclusive,
// so steps that join end to end fire an event on their border once.
void Animator::Collect(const AnimatorState& state, double from, double to, bool inclusive) {
    if (state.events.empty()) return;
    fired_.clear();
    for (const AnimationEvent& e : state.events) {
        double t = e.time;
        if (to >= from) {
            if (state.loop) {
                // The first pass whose copy of the event lies in range. For an event at 0.25 and a
                // step from 0.9 to 2.3, k starts at 1 and the event fires at 1.25 and 2.25.
                double lo = inclusive ? std::ceil(from - t) : std::floor(from - t) + 1;
                for (double k = lo; k + t <= to; ++k) fired_.push_back({k + t, &e});
            } else if ((inclusive ? t >= from : t > from) && t <= to) {
                fired_.push_back({t, &e});
            }
        } else {
            if (state.loop) {
                // The same search downwards: from 1.5 to 0.1, an event at 0.25 fires at 1.25 and
                // then at 0.25.
                double hi = inclusive ? std::floor(from - t) : std::ceil(from - t) - 1;
                for (double k = hi; k + t >= to; --k) fired_.push_back({k + t, &e});
            } else if (t >= to && (inclusive ? t <= from : t < from)) {
                fired_.push_back({t, &e});
            }
        }
    }
    bool forward = to >= from;
    // Events were gathered one event at a time, so they are put in the order playback meets them.
    // The stable sort keeps the controller's order for equal times.
    std::stable_sort(fired_.begin(), fired_.end(), [forward](const Fired& a, const Fired& b) {
        return forward ? a.at < b.at : a.at > b.at;
    });
    // Only queued here; handlers run in Dispatch after all layers have moved, so they cannot
    // change a layer halfway through its step.
    for (const Fired& f : fired_) pending_.push_back(f.event);
}

double Animator::Move(const AnimatorState& state, double time, double step, bool& fresh) {
    const AnimatorValue* timeValue =
        state.timeParameter >= 0 ? &values_[static_cast<size_t>(state.timeParameter)] : nullptr;
    // Collect gets the time before it is held to the state's range, so an event at the very end of
    // a non-looping state is reached. It then fires once, because the next step starts at 1 and
    // leaves out its start.
    double to = Target(time, step, Rate(state), timeValue);
    Collect(state, time, to, fresh);
    fresh = false;
    return Hold(state, to);
}

// Spends the frame's time in pieces. Each round takes a transition, runs to the end of a blend or
// uses up what is left, so a long frame can pass through several states without losing time.
void Animator::AdvanceLayer(Layer& layer, const AnimatorLayer& def, double deltaTime) {
    double remaining = deltaTime;
    int taken = 0;
    while (true) {
        // A blend isn't interrupted: new transitions wait until it has ended.
        if (layer.source < 0 && taken < kMaxTransitionsPerFrame) {
            if (const AnimatorTransition* t = ConditionTransition(layer, def)) {
                Take(layer, def, *t);
                ++taken;
                // Starts over without spending time, since the new state may have a transition
                // that holds at once.
                continue;
            }
        }
        const AnimatorState& state = def.states[static_cast<size_t>(layer.state)];
        bool blending = layer.source >= 0;
        double step = remaining;
        bool blendEnds = false;
        // A blend ending within the step is run just to its end. With duration 0.25, elapsed 0.2
        // and 0.1 seconds left, this round takes 0.05 and the other 0.05 goes to the new state
        // alone.
        if (blending && layer.blendDuration - layer.blendElapsed <= remaining) {
            step = std::max(0.0, layer.blendDuration - layer.blendElapsed);
            blendEnds = true;
        }
        if (!blending && taken < kMaxTransitionsPerFrame) {
            // The earliest exit time passed within this step leaves the state there;
            // the rest of the step goes to the next state.
            const AnimatorValue* timeValue =
                state.timeParameter >= 0 ? &values_[static_cast<size_t>(state.timeParameter)] : nullptr;
            double rate = Rate(state);
            double to = Target(layer.time, step, rate, timeValue);
            const AnimatorTransition* exit = nullptr;
            double at = 0;
            for (const AnimatorTransition& t : state.transitions) {
                if (!t.hasExitTime || !ConditionsHold(t)) continue;
                double point = ExitPoint(state, t.exitTime, layer.time, to, layer.fresh);
                // The strict comparison leaves ties to the transition listed first.
                if (!std::isnan(point) && (!exit || point < at)) {
                    exit = &t;
                    at = point;
                }
            }
            if (exit) {
                // Events up to the exit point belong to the state being left, so they are queued
                // before the next state's.
                Collect(state, layer.time, at, layer.fresh);
                // Takes off only the time needed to reach the exit: from 0.25 to 0.75 at 2 passes
                // a second costs 0.25 seconds. A state driven by a time parameter, or one not
                // moving forward, costs none.
                if (!timeValue && rate > 0) remaining = std::max(0.0, remaining - (at - layer.time) / rate);
                // Time and fresh must be set before Take, which copies them as the blend's source;
                // otherwise the events just queued would be collected again.
                layer.time = Hold(state, at);
                layer.fresh = false;
                Take(layer, def, *exit);
                ++taken;
                continue;
            }
        }
        // Both states move by the same step during a blend, so the outgoing one still fires its
        // events, ahead of the incoming one's.
        if (blending) {
            const AnimatorState& source = def.states[static_cast<size_t>(layer.source)];
            layer.sourceTime = Move(source, layer.sourceTime, step, layer.sourceFresh);
        }
        layer.time = Move(state, layer.time, step, layer.fresh);
        remaining -= step;
        if (blending) {
            layer.blendElapsed += step;
            if (blendEnds) layer.source = -1;
        }
        // Time left after a blend goes round again, now with transitions allowed.
        if (!blendEnds || remaining <= 0) break;
    }
}

void Animator::Advance(float deltaTime) {
    Bind();
    if (!bound_) return;
    // A negative or non-finite time becomes 0. Transitions are still tested then, so a paused
    // clock doesn't stop a set trigger from being taken.
    double dt = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime) : 0.0;
    const auto& defs = bound_->layers();
    for (size_t i = 0; i < layers_.size(); ++i) AdvanceLayer(layers_[i], defs[i], dt);
    if (stirred_) {
        // Cleared before waking, so a change made by a follower while it wakes is kept for the
        // next Advance.
        stirred_ = false;
        followers.WakeAll();
    }
    Dispatch();
}

// Events.

void Animator::AddHandler(std::string function, Component& receiver,
                          std::function<void(const AnimationEvent&)> call) {
    // The receiver is kept by id, so Dispatch can tell that it has gone without touching it.
    handlers_.push_back({std::move(function), receiver.id(), std::move(call)});
}

void Animator::RemoveEventHandlers(const Component& receiver) {
    // Entries are blanked first and erased only outside a dispatch, because Dispatch walks the
    // list by index and removal would shift the handlers it has yet to reach.
    for (Handler& h : handlers_)
        if (h.receiver == receiver.id()) h.receiver = ObjectId{};
    if (dispatching_ == 0)
        std::erase_if(handlers_, [](const Handler& h) { return !ObjectTable::Alive(h.receiver); });
}

void Animator::Dispatch() {
    if (pending_.empty()) return;
    // The events point into the controller: hold it even if a handler rebinds.
    std::shared_ptr<const AnimatorController> hold = bound_;
    std::vector<const AnimationEvent*> events;
    // Takes the queue away first, so events raised by a handler go into a new queue instead of the
    // list being walked.
    events.swap(pending_);
    if (dispatching_ == 0)
        std::erase_if(handlers_, [](const Handler& h) { return !ObjectTable::Alive(h.receiver); });
    // A count rather than a flag, since a handler may cause another dispatch on this animator;
    // only the outermost one may erase.
    ++dispatching_;
    for (const AnimationEvent* e : events) {
        // n is fixed for each event, so a handler added during a call first hears the next event.
        for (size_t i = 0, n = handlers_.size(); i < n && i < handlers_.size(); ++i) {
            // Checked just before each call, because an earlier handler may have destroyed or
            // removed this receiver.
            if (handlers_[i].function != e->functionName || !ObjectTable::Alive(handlers_[i].receiver))
                continue;
            // A handler may add handlers; call a copy so the list may grow.
            auto call = handlers_[i].call;
            call(*e);
        }
    }
    --dispatching_;
}

// The animation system.

void AnimatorSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    const Clock& clock = Engine::Current().clock();
    // Animators made by an event handler start with the next frame.
    for (size_t i = 0, n = animators_.size(); i < n; ++i) {
        // The reference is empty once the animator is destroyed. Such entries stay until the loop
        // is over, so indexes hold while handlers run.
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled()) continue;
        double dt =
            a->updateMode == AnimatorUpdateMode::Normal ? clock.deltaTime() : clock.unscaledDeltaTime();
        a->Advance(static_cast<float>(dt));
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

std::shared_ptr<const AnimatorController> AnimatorSystem::Controller(const std::string& name) {
    auto it = controllers_.find(name);
    // A failed load is cached too, as null, so its problems are logged once and not again for each
    // animator that uses the name.
    if (it != controllers_.end()) return it->second;
    std::shared_ptr<const AnimatorController> loaded;
    // The name becomes part of a file path below, so anything but a plain name is refused before
    // the disk is touched.
    if (!PlainName(name)) {
        Log::Line("Animation controller \"" + name + "\": not a plain content name");
    } else {
        ContentProblems problems(folder_ + "/" + name + ".json");
        loaded = AnimatorController::Load(problems.file(), problems);
        for (const ContentProblem& problem : problems.Take()) Log::Line(problem.Text());
    }
    controllers_.emplace(name, loaded);
    return loaded;
}

void AnimatorSystem::Add(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
    // Replaces a cached controller of that name. Animators already bound keep the old one through
    // their shared pointer.
    controllers_[name] = std::move(controller);
}

UntilAwaiter WaitForAnimation(Animator& animator, int layer, float normalizedTime) {
    // Holds a Ref instead of the reference, since the animator may be destroyed while the wait is
    // on.
    return Until([ref = Ref<Animator>(animator), layer, normalizedTime] {
        Animator* a = ref.get();
        // With nothing left to wait for, the wait ends instead of hanging.
        if (!a || !a->isValid() || layer < 0 || layer >= a->layerCount()) return true;
        // Looks at whichever state is current at each check. A looping state's time keeps
        // counting, so 2 waits for the end of the second pass; a non-looping one is held at 1, so
        // it shouldn't be given more.
        return a->GetCurrentStateInfo(layer).normalizedTime >= normalizedTime;
    });
}

}  // namespace trio
