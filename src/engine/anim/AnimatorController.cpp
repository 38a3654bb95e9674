// The controller loader: checks every field and reports file, place and field.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/core/Fields.h"

namespace trio {

// Linear search that returns the first match. The index it gives is what defaultState and a
// transition's destination store, so the order of states in a layer must not change once those are
// resolved.
int AnimatorLayer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// NameHash and equal_to<> are both transparent, so find takes the string_view directly without
// building a std::string for the lookup.
int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// Spellings of a parameter's "type" in the JSON. The specialization has to stand before the parser
// that reads the type. A new enumerator needs a pair here as well as a case in Default and in
// Mode.
template <>
struct EnumNames<AnimatorParameterType> {
    using T = AnimatorParameterType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Bool, "bool"}, {T::Int, "int"}, {T::Float, "float"}, {T::Trigger, "trigger"}};
};

// Walks the JSON of one controller, collecting every problem rather than
// stopping at the first, so one run of the validator shows them all.
class ControllerParser {
  public:
    // Both arguments are kept as references and filled in place, so they must outlive the parser.
    ControllerParser(AnimatorController& out, ContentProblems& problems) : out_(out), problems_(problems) {}

    bool Parse(const Json& root) {
        // The problem list belongs to the caller and may already hold entries, so success means
        // that this parse added none. Entering with 3 and leaving with 3 returns true; leaving
        // with 4 returns false.
        const size_t before = problems_.size();
        Fields f = Fields::Loader(root, problems_);
        if (!f.valid()) return false;
        std::vector<Json> parameters;
        std::vector<Json> layers;
        f("parameters", parameters);
        f("layers", layers).Required();
        f.RefuseUnknownKeys();
        // Parameters go first because states and conditions look up parameter names in out_ and
        // store the index they find. With the layers read first, every such name would be reported
        // as unknown.
        Parameters(parameters, f.At("parameters"));
        // An empty array is present and of the right kind, so it gets a message of its own; a
        // missing key or a value that is not an array does not reach this one.
        if (const Json* raw = f.Raw("layers"); raw && raw->is_array() && raw->empty())
            problems_.Add(f.At("layers"), "a controller needs at least one layer");
        Layers(layers, f.At("layers"));
        return problems_.size() == before;
    }

  private:
    void Parameters(const std::vector<Json>& list, const std::string& at) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = PointerTo(at, i);
            Fields f = Fields::Loader(list[i], problems_, path);
            if (!f.valid()) continue;
            AnimatorParameter param;
            f("name", param.name).Required();
            f("type", param.type).Required();
            const Json* def = f.Raw("default");
            f.RefuseUnknownKeys();
            // An entry without a name cannot be indexed or referred to, so it is left out and its
            // default is not checked.
            if (param.name.empty()) continue;
            problems_.Name(path, "parameter", param.name);
            // The default is checked only after the type has been read, since the type decides
            // which JSON values are accepted and which member of AnimatorValue receives them.
            if (def) Default(*def, PointerTo(path, "default"), param);
            // The first parameter with a name keeps it. Storing the second would leave an entry in
            // parameters_ that no lookup by name could reach.
            if (out_.parameterIndex_.count(param.name)) {
                problems_.Add(path, "a second parameter with this name");
                continue;
            }
            // The index is the size before the push, so this must come before push_back: the first
            // stored parameter gets 0, the next 1. The index and the list grow together, which
            // keeps every stored index valid for parameters_.
            out_.parameterIndex_.emplace(param.name, static_cast<int>(out_.parameters_.size()));
            out_.parameters_.push_back(std::move(param));
        }
    }

    // A parameter's default, of the parameter's own type.
    void Default(const Json& value, const std::string& at, AnimatorParameter& param) {
        ContentProblems& p = problems_;
        switch (param.type) {
            case AnimatorParameterType::Bool:
                if (value.is_boolean())
                    param.defaultValue.b = value.get<bool>();
                else
                    p.Add(at, "expected true or false, found " + ShownValue(value));
                break;
            case AnimatorParameterType::Int:
                // A JSON number written with a fraction, even 2.0, is not an integer here and is
                // reported. 3000000000 is whole but above INT32_MAX, so it takes the same branch
                // instead of being narrowed.
                if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                    value.get<int64_t>() <= INT32_MAX)
                    param.defaultValue.i = static_cast<int>(value.get<int64_t>());
                else
                    p.Add(at, "expected a whole number, found " + ShownValue(value));
                break;
            case AnimatorParameterType::Float:
                if (value.is_number())
                    fields::ReadNumber(value, param.defaultValue.f, at, p);
                else
                    p.Add(at, "expected a number, found " + ShownValue(value));
                break;
            case AnimatorParameterType::Trigger:
                p.Add(at, "a trigger has no default (it starts unset)");
                break;
        }
    }

    // A float parameter named by a field of a state, or -1.
    int FloatParameter(const std::string& name, const std::string& at) {
        // These fields are optional, so an empty name means no parameter and is not a problem. The
        // two failures below return the same -1 but do report.
        if (name.empty()) return -1;
        int index = out_.FindParameter(name);
        if (index < 0)
            problems_.Add(at, "unknown parameter \"" + name + "\"");
        else if (out_.parameters_[static_cast<size_t>(index)].type != AnimatorParameterType::Float)
            problems_.Add(at, "\"" + name + "\" is not a float parameter");
        else
            return index;
        return -1;
    }

    void Layers(const std::vector<Json>& list, const std::string& at) {
        std::set<std::string> names;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = PointerTo(at, i);
            Fields f = Fields::Loader(list[i], problems_, path);
            // Only an unusable entry is skipped. A layer with other problems, such as a repeated
            // name, is still read to the end so that the problems in its states are reported too.
            if (!f.valid()) continue;
            AnimatorLayer layer;
            std::vector<Json> states;
            std::vector<Json> anyState;
            std::string defaultState;
            f("name", layer.name).Required();
            f("weight", layer.weight).Range(0, 1);
            f("defaultState", defaultState);
            f("states", states).Required();
            f("anyState", anyState);
            f.RefuseUnknownKeys();
            if (!layer.name.empty()) {
                if (!names.insert(layer.name).second)
                    problems_.Add(f.At("name"), "a second layer named \"" + layer.name + "\"");
                else
                    problems_.Name(path, "layer", layer.name);
            }
            if (const Json* raw = f.Raw("states"); raw && raw->is_array() && raw->empty())
                problems_.Add(f.At("states"), "a layer needs at least one state");
            // Names first, so transitions may name any state of the layer.
            StateNames(states, f.At("states"), layer);
            // Without this field the layer keeps index 0, its first state. For states "Idle" and
            // "Walk", a defaultState of "Walk" gives 1.
            if (!defaultState.empty()) {
                layer.defaultState = layer.FindState(defaultState);
                if (layer.defaultState < 0) {
                    problems_.Add(f.At("defaultState"), "unknown state \"" + defaultState + "\"");
                    layer.defaultState = 0;
                }
            }
            // StateNames has pushed exactly one state per JSON element, broken ones included, so
            // index s means the same state in both lists.
            for (size_t s = 0; s < states.size(); ++s)
                State(states[s], PointerTo(f.At("states"), s), layer, layer.states[s]);
            // The null source marks these as transitions from any state, for which Transitions
            // refuses an exit time.
            Transitions(anyState, f.At("anyState"), layer, layer.anyStateTransitions, nullptr);
            out_.layers_.push_back(std::move(layer));
        }
    }

    // Claims the names and fixes the indices of a layer's states before their contents are read.
    // Each element adds one state whatever is wrong with it; State then fills in the rest at the
    // same index.
    void StateNames(const std::vector<Json>& states, const std::string& at, AnimatorLayer& layer) {
        for (size_t s = 0; s < states.size(); ++s) {
            const std::string path = PointerTo(at, s);
            AnimatorState state;
            if (!states[s].is_object()) {
                problems_.Add(path, "expected an object, found " + ShownValue(states[s]));
            } else if (const auto name = states[s].find("name");
                       name == states[s].end() || !name->is_string()) {
                // The state's own reading reports what is wrong with its name.
            } else if (layer.FindState(name->get<std::string>()) >= 0) {
                // The name iterator declared in the branch above is still in scope here and in the
                // last branch, where it is known to point at a string.
                problems_.Add(PointerTo(path, "name"), "a second state named " + ShownValue(*name));
            } else {
                state.name = name->get<std::string>();
                if (!state.name.empty()) problems_.Name(path, "state", state.name);
            }
            // A state left without a usable name gets one from its position. If the third element
            // repeats "Idle", it becomes "#2", and FindState("Idle") still gives the first.
            if (state.name.empty()) state.name = "#" + std::to_string(s);
            layer.states.push_back(std::move(state));
        }
    }

    // The state is an element of layer.states, and the layer is passed along only for looking up
    // names. Nothing called from here may add to layer.states, since growing the vector would
    // leave this reference dangling.
    void State(const Json& source, const std::string& path, const AnimatorLayer& layer,
               AnimatorState& state) {
        // StateNames has already reported an element that is not an object, so returning quietly
        // avoids a second message for it.
        if (!source.is_object()) return;
        ContentProblems& p = problems_;
        std::string name;
        std::string speedParameter;
        std::string timeParameter;
        std::vector<Json> events;
        std::vector<Json> transitions;
        Fields f = Fields::Loader(source, p, path);
        // Read into a local only to check the field. state.name was settled by StateNames and may
        // be a positional name, which must stay as it is.
        f("name", name).Required();
        f("length", state.length).Min(0.001);
        // Negative speeds are accepted down to -100.
        f("speed", state.speed).Range(-100, 100);
        f("speedParameter", speedParameter);
        f("timeParameter", timeParameter);
        f("loop", state.loop);
        f("events", events);
        f("transitions", transitions);
        f.RefuseUnknownKeys();
        state.speedParameter = FloatParameter(speedParameter, f.At("speedParameter"));
        state.timeParameter = FloatParameter(timeParameter, f.At("timeParameter"));
        Events(events, f.At("events"), state);
        // This comes after the loop flag has been read, because Transitions uses source->loop to
        // choose the range allowed for exit times.
        Transitions(transitions, f.At("transitions"), layer, state.transitions, &state);
    }

    void Events(const std::vector<Json>& list, const std::string& at, AnimatorState& state) {
        for (size_t i = 0; i < list.size(); ++i) {
            Fields f = Fields::Loader(list[i], problems_, PointerTo(at, i));
            if (!f.valid()) continue;
            AnimationEvent event;
            f("time", event.time).Required().Range(0, 1);
            f("function", event.functionName).Required();
            f("string", event.stringParameter);
            f("float", event.floatParameter);
            f("int", event.intParameter);
            f.RefuseUnknownKeys();
            state.events.push_back(std::move(event));
        }
        // The file may list events in any order. The sort is stable, so events at the same time
        // keep their file order: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    // Transitions of a state (source set) or from any state (source null).
    void Transitions(const std::vector<Json>& list, const std::string& at, const AnimatorLayer& layer,
                     std::vector<AnimatorTransition>& out, const AnimatorState* source) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = PointerTo(at, i);
            Fields f = Fields::Loader(list[i], problems_, path);
            if (!f.valid()) continue;
            AnimatorTransition tr;
            std::string to;
            std::vector<Json> conditions;
            f("to", to).Required();
            // The exit time is reported without being read, so hasExitTime stays false for a
            // transition from any state.
            if (!source) {
                if (f.Raw("exitTime"))
                    problems_.Add(f.At("exitTime"), "a transition from any state has no exit time");
            } else {
                // A looping state passes any time of its cycle; one that stops, only times up to its end.
                auto exitTime = f("exitTime", tr.exitTime);
                // An exitTime of 1.5 is accepted when the source loops and reported when it does
                // not; a negative one is reported in both cases.
                if (source->loop)
                    exitTime.Min(0);
                else
                    exitTime.Range(0, 1);
                // The flag is needed because exitTime defaults to 0, which is also a valid exit
                // time; the number alone cannot tell a given 0 from an absent field.
                tr.hasExitTime = exitTime.read();
            }
            f("duration", tr.duration).Min(0);
            f("offset", tr.offset).Range(0, 1);
            f("canTransitionToSelf", tr.canTransitionToSelf);
            f("conditions", conditions);
            f.RefuseUnknownKeys();
            if (!to.empty()) {
                // Every state of the layer already has its name, so a transition may point forward
                // to a later state or back to its own. An unknown name leaves -1 here, and the
                // problem reported with it makes Parse return nullptr.
                tr.destination = layer.FindState(to);
                if (tr.destination < 0) problems_.Add(f.At("to"), "unknown state \"" + to + "\"");
            }
            Conditions(conditions, f.At("conditions"), tr);
            // Tests the conditions as listed in the JSON and the presence of the key, not what was
            // stored in tr. A transition whose only condition names an unknown parameter therefore
            // gets that message without this one as well.
            if (conditions.empty() && !f.Has("exitTime"))
                problems_.Add(path, "a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
    }

    void Conditions(const std::vector<Json>& list, const std::string& at, AnimatorTransition& tr) {
        for (size_t i = 0; i < list.size(); ++i) {
            Fields f = Fields::Loader(list[i], problems_, PointerTo(at, i));
            if (!f.valid()) continue;
            std::string name;
            std::string mode;
            f("parameter", name).Required();
            f("mode", mode);
            const Json* value = f.Raw("value");
            f.RefuseUnknownKeys();
            if (name.empty()) continue;
            int index = out_.FindParameter(name);
            if (index < 0) {
                problems_.Add(f.At("parameter"), "unknown parameter \"" + name + "\"");
                // Without the parameter its type is unknown, and the value and mode cannot be
                // checked without the type.
                continue;
            }
            AnimatorCondition cond;
            cond.parameter = index;
            const AnimatorParameterType type = out_.parameters_[static_cast<size_t>(index)].type;
            if (type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool) {
                if (value) problems_.Add(f.At("value"), "only int and float conditions have a value");
            } else {
                // Int and float conditions share the float threshold; the flag makes an int
                // condition insist on a whole number.
                Threshold(value, type == AnimatorParameterType::Int, f.At("value"), cond.threshold);
            }
            cond.mode = Mode(type, mode, f.At("mode"));
            tr.conditions.push_back(cond);
        }
    }

    // How a condition tests its parameter, by the parameter's type.
    AnimatorConditionMode Mode(AnimatorParameterType type, const std::string& mode, const std::string& at) {
        using M = AnimatorConditionMode;
        switch (type) {
            case AnimatorParameterType::Trigger:
                if (!mode.empty()) problems_.Add(at, "a trigger condition has no mode");
                return M::Trigger;
            case AnimatorParameterType::Bool:
                // The mode is required for bools: an absent one arrives as an empty string and is
                // reported. The value returned after a report only lets parsing go on, since the
                // controller is then refused.
                if (mode == "true") return M::True;
                if (mode == "false") return M::False;
                problems_.Add(at, "a bool condition is \"true\" or \"false\"");
                return M::True;
            case AnimatorParameterType::Int:
                if (mode == "equals") return M::Equals;
                if (mode == "notEqual") return M::NotEqual;
                // Ints accept the two float comparisons as well, so they go on into the float
                // case, which words its message by type.
                [[fallthrough]];
            case AnimatorParameterType::Float:
                if (mode == "greater") return M::Greater;
                if (mode == "less") return M::Less;
                problems_.Add(at,
                              type == AnimatorParameterType::Int
                                  ? "an int condition is \"greater\", \"less\", \"equals\" or \"notEqual\""
                                  : "a float condition is \"greater\" or \"less\"");
                return M::Greater;
        }
        return M::True;
    }

    // The value an int or float condition compares with.
    void Threshold(const Json* value, bool whole, const std::string& at, float& out) {
        // The whole-number test comes before the general one, so 1.5 for an int parameter is told
        // what is expected of an int. A float parameter accepts both 2 and 2.5. After any of the
        // three reports below, out keeps the value it had.
        if (!value)
            problems_.Add(at, "missing");
        else if (whole && !value->is_number_integer())
            problems_.Add(at, "expected a whole number, found " + ShownValue(*value));
        else if (!value->is_number())
            problems_.Add(at, "expected a number, found " + ShownValue(*value));
        else
            fields::ReadNumber(*value, out, at, problems_);
    }

    AnimatorController& out_;
    ContentProblems& problems_;
};

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const Json& json,
                                                                    ContentProblems& problems) {
    // Built as a mutable object for the parser to fill and handed out as a pointer to const. On
    // failure the partly filled controller is dropped with this pointer, so callers get a complete
    // controller or nullptr.
    auto controller = std::make_shared<AnimatorController>();
    ControllerParser parser(*controller, problems);
    if (!parser.Parse(json)) return nullptr;
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::filesystem::path& path,
                                                                   ContentProblems& problems) {
    // An empty optional means there is no JSON to parse, and the result is then nullptr, just as
    // for content that Parse refuses.
    std::optional<Json> json = ReadContentJson(path, problems);
    return json ? Parse(*json, problems) : nullptr;
}

}  // namespace trio
