// Describing fields once: loading from JSON with clear errors, dumping back.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "support/EngineTest.h"

namespace trio {

enum class Kind { Generic = 0, Ladder = 1, Portal = 9 };
// The values jump from 1 to 9, so a number such as 2 lies between known values and yet names none.
// The schema test below relies on that: 9 is accepted and 2 is refused.
template <>
struct EnumNames<Kind> {
    static constexpr std::pair<Kind, std::string_view> entries[] = {
        {Kind::Generic, "Generic"}, {Kind::Ladder, "Ladder"}, {Kind::Portal, "Portal"}};
};

namespace test {
namespace {

// A plain record, not a Component, so its Describe overrides nothing. It is reached through the
// lists that hold it, which gives paths such as /stops/0/delay.
struct Stop {
    glm::vec3 position{0};
    float delay = 0;
    void Describe(Fields& f) {
        f("position", position);
        f("delay", delay);
    }
};

// Has one field for each kind of value under test. The non-zero default of speed lets a test tell
// a field that was left alone from one that was zeroed.
struct Sample : Component {
    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    std::string label;
    Kind kind = Kind::Generic;
    glm::vec3 offset{0};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    Color tint;
    AnimationCurve curve;
    Gradient fade;
    Ref<GameObject> target;
    Ref<Sample> partner;
    std::vector<int> numbers;
    std::vector<Stop> stops;
    std::array<float, 2> pair{0, 0};

    void Describe(Fields& f) override {
        f("flag", flag)("count", count)("speed", speed)("label", label)("kind", kind);
        f("offset", offset)("turn", turn)("tint", tint)("curve", curve)("fade", fade);
        f("target", target)("partner", partner)("numbers", numbers)("stops", stops)("pair", pair);
    }
};

class FieldsTest : public EngineTest {
  protected:
    GameObject& level = GameObject::Create("Level");
    // Other is a child of Level, so its path is "Level/Other". The members are built in the order
    // they are declared, so level must stay above the objects that take it as their parent.
    GameObject& other = GameObject::Create("Other", &level);
    Sample& sample = GameObject::Create("Sample", &level).AddComponent<Sample>();
    // Sits on Other, so the path "Level/Other" can stand for the object as well as for this
    // component.
    Sample& second = other.AddComponent<Sample>();
    PathResolver paths{engine};
};

TEST_F(FieldsTest, LoadsEveryKind) {
    Json source = Json::parse(R"({
        "flag": true, "count": -3, "speed": 2, "label": "hello", "kind": "Portal",
        "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#FF000080",
        "curve": [[0, 0], [1, 2]],
        "fade": {"colorKeys": [[0, "#FFFFFF"]], "alphaKeys": [[0, 1], [1, 0]]},
        "target": "Level/Other", "partner": "Level/Other",
        "numbers": [4, 5], "stops": [{"position": [0, 1, 0], "delay": 0.5}], "pair": [7, 8]
    })");
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadFields(sample, source, paths, errors)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(sample.flag);
    EXPECT_EQ(sample.count, -3);
    EXPECT_EQ(sample.speed, 2.0f);
    EXPECT_EQ(sample.label, "hello");
    EXPECT_EQ(sample.kind, Kind::Portal);
    EXPECT_EQ(sample.offset, glm::vec3(1, 2, 3));
    // The three numbers of turn are angles in degrees. A yaw of 90 carries +z onto +x, so the x of
    // the turned vector must be 1.
    EXPECT_NEAR((sample.turn * glm::vec3(0, 0, 1)).x, 1, 1e-5f);
    // The last two hex digits are alpha: 80 in hex is 128, out of 255.
    EXPECT_NEAR(sample.tint.a, 128 / 255.0f, 1e-6f);
    // The keys are (0, 0) and (1, 2), so halfway in time the value is halfway between 0 and 2.
    EXPECT_NEAR(sample.curve.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(sample.fade.Evaluate(0.5f).a, 0.5f, 1e-6f);
    EXPECT_EQ(sample.target.get(), &other);
    // Source gives target and partner the same path. The type of the Ref decides whether it
    // resolves to the object or to the Sample on it.
    EXPECT_EQ(sample.partner.get(), &second);
    EXPECT_EQ(sample.numbers, (std::vector<int>{4, 5}));
    ASSERT_EQ(sample.stops.size(), 1u);
    EXPECT_EQ(sample.stops[0].delay, 0.5f);
    EXPECT_EQ(sample.pair[1], 8.0f);
}

TEST_F(FieldsTest, AbsentKeysKeepDefaults) {
    std::vector<std::string> errors;
    // Only count is given. Speed must keep the 1.5 from its initializer, and its absence is no
    // error.
    ASSERT_TRUE(LoadFields(sample, Json::object({{"count", 2}}), paths, errors));
    EXPECT_EQ(sample.speed, 1.5f);
    EXPECT_EQ(sample.count, 2);
}

TEST_F(FieldsTest, EnumsByValueToo) {
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadFields(sample, Json::object({{"kind", 1}}), paths, errors));
    EXPECT_EQ(sample.kind, Kind::Ladder);
}

struct BadCase {
    const char* json;
    const char* error;  // expected substring
};

// Every case holds exactly one fault, so one error is expected. The wanted text starts with the
// path, which for list elements includes the index, as in /stops/0/delay.
TEST_F(FieldsTest, ReportsEachProblemWithItsPath) {
    const BadCase cases[] = {
        {R"({"count": "three"})", "/count: expected a whole number"},
        {R"({"count": 1.5})", "/count: expected a whole number"},
        {R"({"flag": "yes"})", "/flag: expected true or false"},
        {R"({"kind": "Lava"})", "/kind: unknown \"Lava\""},
        {R"({"offset": [1, 2]})", "/offset: expected an array of 3 numbers"},
        {R"({"tint": "red"})", "/tint: expected a colour"},
        {R"({"target": "Level/Nowhere"})", "/target: no object at \"Level/Nowhere\""},
        {R"({"partner": "Level"})", "/partner: \"Level\" has no such component"},
        {R"({"stops": [{"delay": "soon"}]})", "/stops/0/delay: expected a number"},
        {R"({"stops": [{"wait": 1}]})", "/stops/0/wait: unknown field"},
        {R"({"curve": [[1, 0], [0, 1]]})", "/curve: keys must be in time order"},
        {R"({"speeed": 3})", "/speeed: unknown field"},
        {R"({"count": 99999999999})", "/count: 99999999999 is out of range (-2147483648 to 2147483647)"},
    };
    // The same sample is used for all the cases, while the error list is new each time, so the
    // count below covers one load only.
    for (const BadCase& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(LoadFields(sample, Json::parse(c.json), paths, errors)) << c.json;
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

// A record that says what its fields need.
struct Entry {
    std::string name;
    int count = 0;
    std::vector<int> who;
    float delay = 0;
    float speed = 1;
    float pitch = 0;
    glm::vec3 at{0};
    Kind kind = Kind::Generic;
    std::vector<Stop> stops;

    // A rule applies to the field named just before it in the same statement. A field without a
    // rule, such as kind, can still fail when its value cannot be read.
    void Describe(Fields& f) {
        // An empty string counts as missing, just as an absent key does; both cases below expect
        // the same message.
        f("name", name).Required("the entry's name");
        // Both ends are allowed: 3 passes and 4 is reported.
        f("count", count).Range(0, 3);
        // On a list the range holds for each element, and each bad one is reported at its own
        // index. In [1, 0, 3, 4] these are elements 1 and 3. The text given here replaces "0 to 3"
        // style bounds in the message.
        f("who", who).Range(1, 3, "characters 1 to 3");
        f("delay", delay).Min(0, "seconds");
        // The bound itself is refused, so 0 is an error here, while Min(0) on delay accepts 0.
        f("speed", speed).Above(0);
        // Both ends are excluded: -89.5 passes and 90 is reported. The last argument is the unit
        // that ends the message.
        f("pitch", pitch).Between(-90, 90, "degrees");
        // The bounds hold for each coordinate and include both ends, so [10, -10, 0] passes. One
        // bad coordinate gives a single problem that shows the whole vector.
        f("at", at).Range(-10, 10);
        f("kind", kind);
        f("stops", stops);
    }
};

TEST(FieldSchema, EachRuleIsAProblemAtItsFieldSayingWhatTheFieldNeeds) {
    struct Case {
        const char* json;
        std::vector<std::string> problems;
    };
    // Apart from name, fields may be left out without a problem, so each case gives only what it
    // tests. Where two problems are listed, they must come in this order, because the lists are
    // compared whole.
    const Case cases[] = {
        {R"({"name": "a", "count": 3, "who": [1, 3], "delay": 0, "pitch": -89.5, "at": [10, -10, 0]})", {}},
        {R"({})", {"/name: missing: the entry's name"}},
        {R"({"name": ""})", {"/name: missing: the entry's name"}},
        {R"({"name": "a", "count": 4})", {"/count: 4 is out of range (0 to 3)"}},
        {R"({"name": "a", "who": [1, 0, 3, 4]})",
         {"/who/1: 0 is out of range (characters 1 to 3)", "/who/3: 4 is out of range (characters 1 to 3)"}},
        {R"({"name": "a", "delay": -0.5})", {"/delay: -0.5 is out of range: it must be 0 or more seconds"}},
        {R"({"name": "a", "speed": 0})", {"/speed: 0 is out of range: it must be above 0"}},
        {R"({"name": "a", "pitch": 90})",
         {"/pitch: 90 is out of range: it must lie between -90 and 90 degrees"}},
        {R"({"name": "a", "at": [0, 10.5, 0]})",
         {"/at: (0, 10.5, 0) is out of range: each coordinate must lie between -10 and 10"}},
        // A value that cannot be read is one problem, not a range problem besides.
        {R"({"name": "a", "count": "x", "speed": 1e39})",
         {"/count: expected a whole number, found \"x\"",
          "/speed: 1e+39 is out of range (-3.40282e+38 to 3.40282e+38)"}},
        {R"({"name": "a", "kind": 9})", {}},
        {R"({"name": "a", "kind": 2})", {"/kind: unknown 2 (one of Generic, Ladder, Portal)"}},
        {R"({"name": "a", "kind": "Lava"})", {"/kind: unknown \"Lava\" (one of Generic, Ladder, Portal)"}},
        {R"({"name": "a", "kind": true})", {"/kind: expected one of Generic, Ladder, Portal, found true"}},
        {R"({"name": "a", "stops": [{"delay": 1, "wait": 2}], "nmae": "b"})",
         {"/stops/0/wait: unknown field", "/nmae: unknown field"}},
        {R"([1])", {": expected an object, found [1]"}},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps values read earlier from hiding a missing name.
        Entry entry;
        ContentProblems problems("Entry.json");
        // The result must be true exactly when no problem is expected.
        EXPECT_EQ(ReadRecord(Json::parse(c.json), entry, problems), c.problems.empty()) << c.json;
        std::vector<std::string> found;
        // The pointer is empty for a problem with the document itself, which is why the expected
        // text for [1] starts with a bare colon.
        for (const ContentProblem& p : problems.Take()) found.push_back(p.pointer + ": " + p.message);
        EXPECT_EQ(found, c.problems) << c.json;
    }
}

TEST(FieldSchema, RulesSayNothingWhileDumping) {
    Entry entry;
    // 7 is outside the 0 to 3 that Describe demands, and name is left empty although it is
    // required. Both must still be written as they are.
    entry.count = 7;
    Json dumped;
    Fields f = Fields::Dumper(dumped);
    entry.Describe(f);
    EXPECT_EQ(dumped["count"], 7);
    EXPECT_EQ(dumped["name"], "");
}

TEST_F(FieldsTest, DumpThenLoadGivesTheSameFields) {
    sample.flag = true;
    sample.kind = Kind::Ladder;
    // Four halves make a unit quaternion, since 4 * 0.25 is 1, and one that turns about all three
    // axes at once.
    sample.turn = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    sample.partner = &second;
    // The inner braces fill one Stop in member order: position, then delay.
    sample.stops = {{{1, 2, 3}, 0.25f}};
    sample.curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Json dumped = DumpFields(sample, paths);
    EXPECT_EQ(dumped["kind"], "Ladder");
    EXPECT_EQ(dumped["partner"], "Level/Other");
    std::vector<std::string> errors;
    // Loads into the other component, whose fields still have their defaults. A field lost on the
    // way would therefore make the second dump differ from the first.
    ASSERT_TRUE(LoadFields(second, dumped, paths, errors)) << ::testing::PrintToString(errors);
    EXPECT_EQ(DumpFields(second, paths), dumped);
}

TEST_F(FieldsTest, SecondComponentOfATypeIsReferencedByIndex) {
    // Other already holds second, so this one has index 1. A bare path stands for the first
    // component of the type, as the dump test above shows, so here the reference needs the object
    // form with an index.
    Sample& third = other.AddComponent<Sample>();
    sample.partner = &third;
    Json dumped = DumpFields(sample, paths);
    EXPECT_EQ(dumped["partner"], (Json{{"ref", "Level/Other"}, {"index", 1}}));
    // Emptied so that the last check can only pass if the load restores the reference.
    sample.partner.reset();
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadFields(sample, dumped, paths, errors));
    EXPECT_EQ(sample.partner.get(), &third);
}

// std::vector<bool> hands out proxies rather than references to its elements.
TEST_F(FieldsTest, ListsOfFlagsLoadAndDump) {
    struct Flags : Component {
        std::vector<bool> found;
        void Describe(Fields& f) override { f("found", found); }
    };
    Flags& flags = level.AddComponent<Flags>();
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadFields(flags, Json::parse(R"({"found": [true, false, true]})"), paths, errors));
    EXPECT_EQ(flags.found, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(DumpFields(flags, paths)["found"], Json::parse("[true, false, true]"));
    // The errors are not cleared before this load, but the first one succeeded, so the last entry
    // belongs to this one. Element 0 is valid and 3 is not taken as true, hence index 1.
    EXPECT_FALSE(LoadFields(flags, Json::parse(R"({"found": [true, 3]})"), paths, errors));
    EXPECT_EQ(errors.back(), "/found/1: expected true or false, found 3");
}

}  // namespace
}  // namespace test
}  // namespace trio
