// Animation controllers: the content that drives an Animator (parameters, layers
// of states with events, transitions with conditions) and its loader.
//
// A controller file (content/animation/<Name>.json):
//   {"parameters": [{"name": "Walk", "type": "bool", "default": false},   // bool, int, float, trigger
//                   {"name": "Nope", "type": "trigger"}],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Idle",      // default: the first state
//      "states": [{"name": "Idle", "length": 2, "speed": 1, "loop": true,  // length in seconds
//                  "speedParameter": "Speed",   // optional float parameter multiplying the speed
//                  "timeParameter": "time",     // optional float parameter that sets the time instead
//                  "events": [{"time": 0.5, "function": "PlayFootstep", "string": "", "float": 0, "int": 0}],
//                  "transitions": [{"to": "Walk", "conditions": [{"parameter": "Walk", "mode": "true"}],
//                                   "exitTime": 0.9, "duration": 0.1, "offset": 0}]}],
//      "anyState": [{"to": "Nope", "conditions": [{"parameter": "Nope"}], "canTransitionToSelf": false}]}]}
// Condition modes: bools "true"/"false"; ints "greater", "less", "equals", "notEqual"
// with a whole "value"; floats "greater", "less" with a "value"; triggers none.
// A transition needs conditions or an exit time; exit times of states that do
// not loop lie within 0..1. Times are normalised (0 a state's start, 1 its end).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentProblem.h"

namespace trio {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

// A parameter's value; only the member of its type is used (triggers use `b`).
struct AnimatorValue {
    bool b = false;
    int i = 0;
    float f = 0;
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    AnimatorValue defaultValue;
};

// How a condition tests its parameter: bools by True/False, ints by all four
// comparisons, floats by Greater/Less, triggers by being set (then consumed).
enum class AnimatorConditionMode { True, False, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0;
};

// A named operation called at a normalised time of a state, with optional arguments.
struct AnimationEvent {
    float time = 0;  // normalised time within one pass of the state, 0..1
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

struct AnimatorTransition {
    int destination = 0;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;                // normalised time of the source state
    float duration = 0;                // blend, in seconds
    float offset = 0;                  // normalised time the destination starts at
    bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    float speed = 1;
    int speedParameter = -1;  // a float parameter that multiplies the speed, or -1
    int timeParameter = -1;   // a float parameter that sets the normalised time, or -1
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    // The index of the named state, or -1.
    int FindState(std::string_view state) const;
};

// A controller definition: loaded once per name and shared by every Animator
// that uses it; never changed after loading.
class AnimatorController {
  public:
    // Builds a controller from JSON. On any problem returns nullptr, with each
    // problem in problems under the JSON pointer of its field.
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& json,
                                                           ContentProblems& problems);
    // Reads and parses a controller file; nullptr with problems when it is missing or broken.
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& path,
                                                          ContentProblems& problems);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // The index of the named parameter, or -1.
    int FindParameter(std::string_view name) const;

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::vector<AnimatorParameter> parameters_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;
    std::vector<AnimatorLayer> layers_;

    friend class ControllerParser;
};

}  // namespace trio
