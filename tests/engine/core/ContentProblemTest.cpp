// The diagnostics every content reader shares: where a problem is (a pointer,
// or a line and column of text that is not JSON), what it lies in, and JSON
// text that never aborts the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ContentProblem.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// Fills a problem collector, by hand or by reading JSON that goes wrong, and compares the finished
// texts it yields. Each collector is built with the name that opens its texts, and the JSON
// readers report failure twice: by an empty result and by a problem in the collector passed to
// them. Texts gathers everything taken from a collector, so a comparison with it covers the
// wording, number and order of the problems.
std::vector<std::string> Texts(ContentProblems& problems) {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : problems.Take()) texts.push_back(problem.Text());
    return texts;
}

TEST(ContentProblems, APointerHoldsTheProblemsAtItAndInsideIt) {
    ContentProblems problems("Level.json");
    problems.Add("/tiles/12/kind", "unknown \"lava\"");
    struct Case {
        const char* pointer;
        bool has;
    };
    // Matching goes by whole path segments: "/tiles/1" begins the text "/tiles/12" but is another
    // element. A problem counts for the places around it, up to the root "", and not for anything
    // below it.
    const Case cases[] = {
        {"/tiles/12/kind", true}, {"/tiles/12", true},    {"/tiles", true},           {"", true},
        {"/tiles/1", false},      {"/tiles/12/k", false}, {"/tiles/12/kind/0", false}};
    for (const Case& c : cases) EXPECT_EQ(problems.Has(c.pointer), c.has) << c.pointer;
    EXPECT_FALSE(ContentProblems("Level.json").Has(""));
}

TEST(ContentProblems, EachProblemNamesWhatItLiesInOutermostFirst) {
    ContentProblems problems("Lever.json");
    // Names belong to pointers, and a problem picks up those on the way down to it. The length
    // problem lies under both names and lists the layer first.
    problems.Name("/layers/0", "layer", "Base");
    problems.Name("/layers/0/states/2", "state", "Idle");
    problems.Add("/layers/0/states/2/length", "0 is out of range: it must be 0.001 or more");
    // The message already gives the state's name, and the expected text adds only the layer.
    problems.Add("/layers/0/states/2/name", "a second state named \"Idle\"");
    problems.Add("/layers/0/weight", "2 is out of range (0 to 1)");
    // Nothing was named at or above this pointer, so its text ends without parentheses.
    problems.Add("/layers/1", "a second layer");
    EXPECT_EQ(Texts(problems),
              (std::vector<std::string>{
                  "Lever.json /layers/0/states/2/length: 0 is out of range: it must be 0.001 or more (layer "
                  "\"Base\", state \"Idle\")",
                  "Lever.json /layers/0/states/2/name: a second state named \"Idle\" (layer \"Base\")",
                  "Lever.json /layers/0/weight: 2 is out of range (0 to 1) (layer \"Base\")",
                  "Lever.json /layers/1: a second layer",
              }));
}

TEST(ContentProblems, PointersEscapeTheirKeys) {
    // A slash inside a key becomes ~1, or it would split the key into several segments. A tilde
    // becomes ~0, which keeps it apart from these escapes.
    EXPECT_EQ(PointerTo("/events", "event:/SFX/Tap"), "/events/event:~1SFX~1Tap");
    EXPECT_EQ(PointerTo("", "a~b"), "/a~0b");
    EXPECT_EQ(PointerTo("/tiles", 4), "/tiles/4");
}

// Text that is not JSON is one problem at its line and column; a number beyond
// a double one problem at the pointer of the field that holds it.
TEST(ContentJson, MalformedTextIsAProblemWhereverItGoesWrong) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"{\n  \"a\": [1,\n  ]\n}",
         "F.json:3:3: malformed JSON: syntax error while parsing value - unexpected ']'; "
         "expected '[', '{', or a literal"},
        {"",
         "F.json:1:1: malformed JSON: syntax error while parsing value - unexpected end of input; expected "
         "'[', '{', or a literal"},
        {R"({"playerSpeed": 1e400})",
         "F.json /playerSpeed: 1e400 is out of range: a number must lie between -1.8e308 and 1.8e308"},
        {R"({"tiles": [{"id": "a"}, {"id": "b", "at": [0, -2e999, 0]}]})",
         "F.json /tiles/1/at/1: -2e999 is out of range: a number must lie between -1.8e308 and 1.8e308"},
        {R"({"a/b": {"~": [[], 9e9999]}})",
         "F.json /a~1b/~0/1: 9e9999 is out of range: a number must lie between -1.8e308 and 1.8e308"},
        {"1e400", "F.json: 1e400 is out of range: a number must lie between -1.8e308 and 1.8e308"},
    };
    for (const Case& c : cases) {
        ContentProblems problems("F.json");
        EXPECT_FALSE(ParseContentJson(c.text, problems)) << c.text;
        // Comparing with a list of one also fails if a second problem follows from the first.
        EXPECT_EQ(Texts(problems), std::vector<std::string>{c.problem}) << c.text;
    }
    ContentProblems problems("F.json");
    // The ordered type keeps the keys as written; the default one sorts them and would begin with
    // "a". 1e300 still fits a double, so no problem may be added.
    EXPECT_EQ(ParseContentJson<nlohmann::ordered_json>(R"({"b": 1, "a": 1e300})", problems)->begin().key(),
              "b");
    EXPECT_TRUE(problems.empty());
}

TEST(ContentJson, AFileThatCannotBeReadIsOneProblem) {
    TempFolder folder;
    ContentProblems missing("none.json");
    EXPECT_FALSE(ReadContentJson(folder / "none.json", missing));
    // The text shows the name given to the collector, not the path that was opened.
    EXPECT_EQ(Texts(missing), std::vector<std::string>{"none.json: cannot be read: no such file"});
    ContentProblems directory("folder");
    // A folder exists but holds no text to read, so it gets a reason of its own.
    EXPECT_FALSE(ReadContentJson(folder.path(), directory));
    EXPECT_EQ(Texts(directory), std::vector<std::string>{"folder: cannot be read: not a regular file"});
    ContentProblems good("good.json");
    EXPECT_EQ(ReadContentJson(folder.Write("good.json", R"({"a": [1]})"), good),
              Json::parse(R"({"a": [1]})"));
    EXPECT_TRUE(good.empty());
}

}  // namespace
}  // namespace trio::test
