// Controller content: the sample loads clean, and each kind of broken file is
// reported with its file, place and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace trio::test {
namespace {

using Json = nlohmann::json;

// Turns the problems gathered during a load into their printed form, so it is called after Parse
// or Load has run.
std::vector<std::string> Texts(ContentProblems& problems) {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : problems.Take()) texts.push_back(problem.Text());
    return texts;
}

// Parses a controller that must be refused and returns what was reported. The text has to be valid
// JSON, since the faults under test lie in the content and not in the syntax.
std::vector<std::string> ErrorsOf(const std::string& text) {
    ContentProblems problems("Broken.json");
    // With false as the last argument, a syntax error gives a discarded value instead of an
    // exception, and the next check then shows the text of the mistyped case.
    Json json = Json::parse(text, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << text;
    // One problem is enough for Parse to return null; a controller is not handed back half read.
    EXPECT_EQ(AnimatorController::Parse(json, problems), nullptr);
    return Texts(problems);
}

TEST(AnimatorControllerTest, SampleLeverLoadsWithEveryPart) {
    ContentProblems problems(TRIO_CONTENT_DIR "/animation/SampleLever.json");
    auto c = AnimatorController::Load(problems.file(), problems);
    // The texts are taken before the null check so that a failed load can print its first error.
    std::vector<std::string> errors = Texts(problems);
    ASSERT_NE(c, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(errors.empty());
    // Both layers are indexed below, so a different count has to end the test here.
    ASSERT_EQ(c->layers().size(), 2u);
    const AnimatorLayer& base = c->layers()[0];
    // The default state is kept as an index into the layer's states, not as a name, hence the
    // lookup and the cast.
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
    EXPECT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_FLOAT_EQ(c->layers()[1].weight, 0.5f);
    EXPECT_EQ(c->parameters()[static_cast<size_t>(c->FindParameter("Jolt"))].type,
              AnimatorParameterType::Trigger);
    // An unknown name gives -1, which the casts to size_t used here would turn into a huge index,
    // so a caller unsure of a name has to check first.
    EXPECT_EQ(c->FindParameter("Missing"), -1);
}

TEST(AnimatorControllerTest, BrokenControllersNameFileStateAndField) {
    // A one-state layer wrapped around the part under test.
    auto layer = [](const std::string& states, const std::string& extra = "") {
        // The states text is a whole array, and extra lands after it inside the same layer object,
        // so a non-empty extra must begin with a comma, as in , "defaultState": "Run". The three
        // parameters give the condition cases a bool and an int to refer to, and leave "Off"
        // unknown.
        return R"({"parameters": [{"name": "On", "type": "bool"}, {"name": "Go", "type": "trigger"},
                                  {"name": "N", "type": "int"}],
                   "layers": [{"name": "Base", "states": )" +
               states + extra + "}]}";
    };
    // The error is a fragment of the expected text. Most cases leave out the file name or the
    // start of the path, while the first spells out the full line with its layer and state.
    struct Case {
        std::string text;
        std::string error;
    };
    // Faults within a layer go through the helper; those in the parameters, in the list of layers
    // or at the root write their whole document. The last case, [1, 2], is valid JSON and so
    // passes the syntax check, but is refused for not being an object.
    const std::vector<Case> cases = {
        {layer(R"([{"name": "Idle", "length": 0}])"),
         "Broken.json /layers/0/states/0/length: 0 is out of range: it must be 0.001 or more (layer "
         "\"Base\", "
         "state \"Idle\")"},
        {layer(R"([{"name": "Idle", "lenght": 1}])"), "/layers/0/states/0/lenght: unknown field"},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Wlak", "exitTime": 1}]}])"),
         "/layers/0/states/0/transitions/0/to: unknown state \"Wlak\""},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle"}]}])"),
         "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle", "exitTime": 1.5}]}])"),
         "/transitions/0/exitTime: 1.5 is out of range (0 to 1)"},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle",
                    "conditions": [{"parameter": "Off", "mode": "true"}]}]}])"),
         "/conditions/0/parameter: unknown parameter \"Off\""},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle",
                    "conditions": [{"parameter": "On", "mode": "greater", "value": 1}]}]}])"),
         "/conditions/0/mode: a bool condition is \"true\" or \"false\""},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle",
                    "conditions": [{"parameter": "N", "mode": "equals", "value": 1.5}]}]}])"),
         "/conditions/0/value: expected a whole number"},
        {layer(R"([{"name": "Idle", "transitions": [{"to": "Idle",
                    "conditions": [{"parameter": "N", "mode": "greater"}]}]}])"),
         "/conditions/0/value: missing"},
        {layer(R"([{"name": "Idle", "events": [{"time": 0.5}]}])"), "/states/0/events/0/function: missing"},
        {layer(R"([{"name": "Idle", "events": [{"time": 1.5, "function": "F"}]}])"),
         "/states/0/events/0/time: 1.5 is out of range (0 to 1)"},
        {layer(R"([{"name": "Idle"}, {"name": "Idle"}])"), "/states/1/name: a second state named \"Idle\""},
        {layer(R"([{"name": "Idle"}])", R"(, "defaultState": "Run")"),
         "/layers/0/defaultState: unknown state"},
        {layer(R"([{"name": "Idle"}])", R"(, "anyState": [{"to": "Idle", "exitTime": 0.5}])"),
         "/layers/0/anyState/0/exitTime: a transition from any state has no exit time"},
        {layer(R"([])"), "/layers/0/states: a layer needs at least one state"},
        {R"({"layers": []})", "Broken.json /layers: a controller needs at least one layer"},
        {R"({"parameters": [{"name": "T", "type": "trigger", "default": true}], "layers": [{"name": "B",
            "states": [{"name": "S"}]}]})",
         "/parameters/0/default: a trigger has no default"},
        {R"({"parameters": [{"name": "T", "type": "double"}], "layers": [{"name": "B",
            "states": [{"name": "S"}]}]})",
         "/parameters/0/type: unknown \"double\" (one of bool, int, float, trigger)"},
        {R"({"parameters": [], "layers": [{"name": "B", "states": [{"name": "S",
            "speedParameter": "Nope"}]}]})",
         "/layers/0/states/0/speedParameter: unknown parameter \"Nope\" (layer \"B\", state \"S\")"},
        {R"([1, 2])", "Broken.json: expected an object, found [1,2]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors = ErrorsOf(c.text);
        bool found = false;
        // A match in any of the errors counts, as one fault may bring others with it. For example,
        // "/transitions/0/exitTime: 1.5 is out of range (0 to 1)" is found inside the longer path
        // that begins at /layers/0.
        for (const std::string& e : errors) found = found || e.find(c.error) != std::string::npos;
        // EXPECT lets the remaining cases run after a failure; only the first error is printed, or
        // a note when there was none.
        EXPECT_TRUE(found) << "expected \"" << c.error << "\" in:\n"
                           << (errors.empty() ? std::string("(no errors)") : errors.front());
    }
}

// A file that cannot be opened gives a null controller and exactly one problem, with no follow-on
// errors about its absent content. The count is asserted before errors[0] is read.
TEST(AnimatorControllerTest, MissingAndUnreadableFilesAreReported) {
    ContentProblems problems("/nonexistent/Nothing.json");
    EXPECT_EQ(AnimatorController::Load(problems.file(), problems), nullptr);
    std::vector<std::string> errors = Texts(problems);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/Nothing.json: cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace trio::test
