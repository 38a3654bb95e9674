// The controller loader: checks every field and reports file, place and field.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Fields.h"

namespace trio {

int AnimatorLayer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// Walks the JSON of one controller, collecting every problem rather than
// stopping at the first, so one run of the validator shows them all.
class ControllerParser {
  public:
    ControllerParser(AnimatorController& out, const std::string& source, std::vector<std::string>& errors)
        : out_(out), source_(source), errors_(errors) {}

    bool Parse(const Json& root) {
        size_t before = errors_.size();
        if (!root.is_object()) {
            Error("", "expected an object with \"parameters\" and \"layers\"");
            return false;
        }
        Keys(root, "", {"parameters", "layers"});
        if (auto* p = Member(root, "parameters", "", Json::value_t::array, false)) Parameters(*p);
        const Json* layers = Member(root, "layers", "", Json::value_t::array, true);
        if (layers && layers->empty()) Error("/layers", "a controller needs at least one layer");
        if (layers) Layers(*layers);
        return errors_.size() == before;
    }

  private:
    void Error(const std::string& path, const std::string& what) {
        errors_.push_back(source_ + " " + (path.empty() ? "/" : path) + ": " + what);
    }

    void Keys(const Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Error(path + "/" + it.key(), "unknown field");
    }

    // The member `key` of object when present and of the kind asked for.
    const Json* Member(const Json& object, const char* key, const std::string& path, Json::value_t kind,
                       bool required) {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(path + "/" + key, "missing");
            return nullptr;
        }
        bool ok = it->type() == kind;
        if (kind == Json::value_t::number_float) ok = it->is_number();
        if (kind == Json::value_t::number_integer) ok = it->is_number_integer();
        if (!ok) {
            const char* want = kind == Json::value_t::array          ? "an array"
                               : kind == Json::value_t::object       ? "an object"
                               : kind == Json::value_t::string       ? "a string"
                               : kind == Json::value_t::boolean      ? "true or false"
                               : kind == Json::value_t::number_float ? "a number"
                                                                     : "a whole number";
            Error(path + "/" + key, std::string("expected ") + want + ", found " + fields::TypeName(*it));
            return nullptr;
        }
        return &*it;
    }

    bool Number(const Json& object, const char* key, const std::string& path, float& out, float low,
                float high, bool required = false) {
        const Json* v = Member(object, key, path, Json::value_t::number_float, required);
        if (!v) return false;
        double d = v->get<double>();
        if (!std::isfinite(d) || d < low || d > high) {
            std::ostringstream range;
            if (std::isinf(high))
                range << "must be at least " << low;
            else
                range << "must be within " << low << ".." << high;
            Error(path + "/" + key, range.str());
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    void String(const Json& object, const char* key, const std::string& path, std::string& out,
                bool required = false) {
        if (const Json* v = Member(object, key, path, Json::value_t::string, required))
            out = v->get<std::string>();
    }

    void Bool(const Json& object, const char* key, const std::string& path, bool& out) {
        if (const Json* v = Member(object, key, path, Json::value_t::boolean, false)) out = v->get<bool>();
    }

    void Parameters(const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            std::string path = "/parameters/" + std::to_string(i);
            if (!p.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(p));
                continue;
            }
            Keys(p, path, {"name", "type", "default"});
            AnimatorParameter param;
            String(p, "name", path, param.name, true);
            if (param.name.empty()) {
                if (p.contains("name")) Error(path + "/name", "must not be empty");
                continue;
            }
            path = "/parameters/" + param.name;
            std::string type;
            String(p, "type", path, type, true);
            if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else if (p.contains("type") && p["type"].is_string())
                Error(path + "/type", "unknown \"" + type + "\" (bool, int, float or trigger)");
            auto def = p.find("default");
            if (def != p.end()) {
                switch (param.type) {
                    case AnimatorParameterType::Bool:
                        if (def->is_boolean())
                            param.defaultValue.b = def->get<bool>();
                        else
                            Error(path + "/default",
                                  "expected true or false, found " + fields::TypeName(*def));
                        break;
                    case AnimatorParameterType::Int:
                        if (def->is_number_integer() && def->get<int64_t>() >= INT32_MIN &&
                            def->get<int64_t>() <= INT32_MAX)
                            param.defaultValue.i = static_cast<int>(def->get<int64_t>());
                        else
                            Error(path + "/default",
                                  "expected a whole number, found " + fields::TypeName(*def));
                        break;
                    case AnimatorParameterType::Float:
                        if (def->is_number())
                            param.defaultValue.f = def->get<float>();
                        else
                            Error(path + "/default", "expected a number, found " + fields::TypeName(*def));
                        break;
                    case AnimatorParameterType::Trigger:
                        Error(path + "/default", "a trigger has no default (it starts unset)");
                        break;
                }
            }
            if (out_.parameterIndex_.count(param.name)) {
                Error(path, "a second parameter with this name");
                continue;
            }
            out_.parameterIndex_.emplace(param.name, static_cast<int>(out_.parameters_.size()));
            out_.parameters_.push_back(std::move(param));
        }
    }

    // A float parameter named by field `key` of a state, or -1.
    int FloatParameter(const Json& object, const char* key, const std::string& path) {
        std::string name;
        String(object, key, path, name);
        if (name.empty()) return -1;
        int index = out_.FindParameter(name);
        if (index < 0)
            Error(path + "/" + key, "unknown parameter \"" + name + "\"");
        else if (out_.parameters_[static_cast<size_t>(index)].type != AnimatorParameterType::Float)
            Error(path + "/" + key, "\"" + name + "\" is not a float parameter");
        else
            return index;
        return -1;
    }

    void Layers(const Json& list) {
        std::set<std::string> names;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& l = list[i];
            std::string path = "/layers/" + std::to_string(i);
            if (!l.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(l));
                continue;
            }
            AnimatorLayer layer;
            String(l, "name", path, layer.name, true);
            if (!layer.name.empty()) {
                if (!names.insert(layer.name).second)
                    Error(path + "/name", "a second layer named \"" + layer.name + "\"");
                path = "/layers/" + layer.name;
            }
            Keys(l, path, {"name", "weight", "defaultState", "states", "anyState"});
            Number(l, "weight", path, layer.weight, 0, 1);
            const Json* states = Member(l, "states", path, Json::value_t::array, true);
            if (states && states->empty()) Error(path + "/states", "a layer needs at least one state");
            // Names first, so transitions may name any state of the layer.
            if (states) StateNames(*states, path, layer);
            std::string defaultState;
            String(l, "defaultState", path, defaultState);
            if (!defaultState.empty()) {
                layer.defaultState = layer.FindState(defaultState);
                if (layer.defaultState < 0) {
                    Error(path + "/defaultState", "unknown state \"" + defaultState + "\"");
                    layer.defaultState = 0;
                }
            }
            if (states)
                for (size_t s = 0; s < states->size() && s < layer.states.size(); ++s)
                    State((*states)[s], path + "/states/" + layer.states[s].name, layer, layer.states[s]);
            if (const Json* any = Member(l, "anyState", path, Json::value_t::array, false))
                Transitions(*any, path + "/anyState", layer, layer.anyStateTransitions, nullptr);
            out_.layers_.push_back(std::move(layer));
        }
    }

    void StateNames(const Json& states, const std::string& layerPath, AnimatorLayer& layer) {
        for (size_t s = 0; s < states.size(); ++s) {
            const Json& st = states[s];
            std::string path = layerPath + "/states/" + std::to_string(s);
            AnimatorState state;
            if (!st.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(st));
            } else {
                String(st, "name", path, state.name, true);
                if (st.contains("name") && st["name"].is_string() && state.name.empty())
                    Error(path + "/name", "must not be empty");
                else if (!state.name.empty() && layer.FindState(state.name) >= 0)
                    Error(path + "/name", "a second state named \"" + state.name + "\"");
            }
            if (state.name.empty()) state.name = "#" + std::to_string(s);
            layer.states.push_back(std::move(state));
        }
    }

    void State(const Json& st, const std::string& path, const AnimatorLayer& layer, AnimatorState& state) {
        if (!st.is_object()) return;
        Keys(st, path,
             {"name", "length", "speed", "speedParameter", "timeParameter", "loop", "events", "transitions"});
        Number(st, "length", path, state.length, 0.001f, HUGE_VALF);
        Number(st, "speed", path, state.speed, -100, 100);
        state.speedParameter = FloatParameter(st, "speedParameter", path);
        state.timeParameter = FloatParameter(st, "timeParameter", path);
        Bool(st, "loop", path, state.loop);
        if (const Json* events = Member(st, "events", path, Json::value_t::array, false))
            Events(*events, path, state);
        if (const Json* list = Member(st, "transitions", path, Json::value_t::array, false))
            Transitions(*list, path + "/transitions", layer, state.transitions, &state);
    }

    void Events(const Json& list, const std::string& statePath, AnimatorState& state) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& e = list[i];
            std::string path = statePath + "/events/" + std::to_string(i);
            if (!e.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(e));
                continue;
            }
            Keys(e, path, {"time", "function", "string", "float", "int"});
            AnimationEvent event;
            Number(e, "time", path, event.time, 0, 1, true);
            String(e, "function", path, event.functionName, true);
            if (e.contains("function") && e["function"].is_string() && event.functionName.empty())
                Error(path + "/function", "must not be empty");
            String(e, "string", path, event.stringParameter);
            Number(e, "float", path, event.floatParameter, -HUGE_VALF, HUGE_VALF);
            if (const Json* n = Member(e, "int", path, Json::value_t::number_integer, false)) {
                if (n->get<int64_t>() < INT32_MIN || n->get<int64_t>() > INT32_MAX)
                    Error(path + "/int", "number out of range");
                else
                    event.intParameter = static_cast<int>(n->get<int64_t>());
            }
            state.events.push_back(std::move(event));
        }
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }

    // Transitions of a state (source set) or from any state (source null).
    void Transitions(const Json& list, const std::string& listPath, const AnimatorLayer& layer,
                     std::vector<AnimatorTransition>& out, const AnimatorState* source) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            std::string path = listPath + "/" + std::to_string(i);
            if (!t.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(t));
                continue;
            }
            Keys(t, path, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
            AnimatorTransition tr;
            std::string to;
            String(t, "to", path, to, true);
            if (t.contains("to") && t["to"].is_string()) {
                tr.destination = layer.FindState(to);
                if (tr.destination < 0) Error(path + "/to", "unknown state \"" + to + "\"");
            }
            if (t.contains("exitTime")) {
                if (!source) {
                    Error(path + "/exitTime", "a transition from any state has no exit time");
                } else {
                    float high = source->loop ? HUGE_VALF : 1.0f;
                    tr.hasExitTime = Number(t, "exitTime", path, tr.exitTime, 0, high);
                }
            }
            Number(t, "duration", path, tr.duration, 0, HUGE_VALF);
            Number(t, "offset", path, tr.offset, 0, 1);
            Bool(t, "canTransitionToSelf", path, tr.canTransitionToSelf);
            if (const Json* list = Member(t, "conditions", path, Json::value_t::array, false))
                Conditions(*list, path, tr);
            auto conditions = t.find("conditions");
            bool noConditions = conditions == t.end() || (conditions->is_array() && conditions->empty());
            if (noConditions && !t.contains("exitTime"))
                Error(path, "a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
    }

    void Conditions(const Json& list, const std::string& transitionPath, AnimatorTransition& tr) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string path = transitionPath + "/conditions/" + std::to_string(i);
            if (!c.is_object()) {
                Error(path, "expected an object, found " + fields::TypeName(c));
                continue;
            }
            Keys(c, path, {"parameter", "mode", "value"});
            std::string name, mode;
            String(c, "parameter", path, name, true);
            if (name.empty()) continue;
            int index = out_.FindParameter(name);
            if (index < 0) {
                Error(path + "/parameter", "unknown parameter \"" + name + "\"");
                continue;
            }
            AnimatorCondition cond;
            cond.parameter = index;
            AnimatorParameterType type = out_.parameters_[static_cast<size_t>(index)].type;
            String(c, "mode", path, mode);
            bool needsValue = false;
            if (type == AnimatorParameterType::Trigger) {
                cond.mode = AnimatorConditionMode::Trigger;
                if (!mode.empty()) Error(path + "/mode", "a trigger condition has no mode");
            } else if (type == AnimatorParameterType::Bool) {
                if (mode == "true")
                    cond.mode = AnimatorConditionMode::True;
                else if (mode == "false")
                    cond.mode = AnimatorConditionMode::False;
                else
                    Error(path + "/mode", "a bool condition is \"true\" or \"false\"");
            } else {
                needsValue = true;
                bool isInt = type == AnimatorParameterType::Int;
                if (mode == "greater")
                    cond.mode = AnimatorConditionMode::Greater;
                else if (mode == "less")
                    cond.mode = AnimatorConditionMode::Less;
                else if (isInt && mode == "equals")
                    cond.mode = AnimatorConditionMode::Equals;
                else if (isInt && mode == "notEqual")
                    cond.mode = AnimatorConditionMode::NotEqual;
                else
                    Error(path + "/mode",
                          isInt ? "an int condition is \"greater\", \"less\", \"equals\" or \"notEqual\""
                                : "a float condition is \"greater\" or \"less\"");
                if (isInt && c.contains("value") && !c["value"].is_number_integer())
                    Error(path + "/value", "expected a whole number, found " + fields::TypeName(c["value"]));
                else
                    Number(c, "value", path, cond.threshold, -HUGE_VALF, HUGE_VALF, true);
            }
            if (!needsValue && c.contains("value"))
                Error(path + "/value", "only int and float conditions have a value");
            tr.conditions.push_back(cond);
        }
    }

    AnimatorController& out_;
    const std::string& source_;
    std::vector<std::string>& errors_;
};

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const Json& json,
                                                                    const std::string& source,
                                                                    std::vector<std::string>& errors) {
    auto controller = std::make_shared<AnimatorController>();
    ControllerParser parser(*controller, source, errors);
    if (!parser.Parse(json)) return nullptr;
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path,
                                                                   std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        errors.push_back(path + ": not valid JSON");
        return nullptr;
    }
    return Parse(json, path, errors);
}

}  // namespace trio
