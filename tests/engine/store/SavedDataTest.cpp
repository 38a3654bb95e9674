// The save file's records against the formatter's fixtures, their graph, and their JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "StoreTesting.h"
#include "engine/store/NrbfReader.h"
#include "engine/store/NrbfWriter.h"
#include "engine/store/SavedData.h"

namespace trio {

namespace {

// Checks SavedData against its two outside forms: the binary stream, written by SerializeSavedData
// and read by ParseSavedData, and JSON. A fixture is a .dat and a .json of the same name and
// content, so the two conversions are tested against each other. Two later tests take the graph
// from SavedDataGraph, edit it, write it with nrbf::Write and parse the bytes, to try the reader
// on streams made by hand. Several of those edits address members by position, so they depend on
// the order of the layout: WorldList is 0 in SavedData, and _items is 0 in a list.
const char* const kFixtures[] = {"fresh", "no-stats", "basic"};

// Uses EXPECT because ASSERT can't leave a function that returns a value; when the JSON is
// refused, the record comes back at its defaults and the caller's comparison goes on.
SavedData FromFixtureJson(const std::string& name) {
    SavedData data;
    std::string error;
    auto json = nlohmann::ordered_json::parse(test::ReadText(test::SaveFixture(name + ".json")));
    EXPECT_TRUE(SavedDataFromJson(json, data, error)) << name << ": " << error;
    return data;
}

// Three worlds of twelve levels with every shape a level can have.
SavedData ThreeWorlds() {
    SavedData data;
    data.LastLevelOpened = 7;
    data.LastWorldOpened = 2;
    data.TimePlayed = 4321.125f;
    for (int w = 0; w < 3; ++w) {
        SavedWorldData world;
        for (int l = 0; l < 12; ++l) {
            SavedLevelData level;
            level.complete = (l + w) % 2 == 0;
            level.checkpointReached = l % 5;
            level.collectablesFound = std::vector<bool>{l % 2 == 0, true, false};
            // The last level of a world keeps these three null, which has to stay distinct from an
            // empty array in both forms.
            if (l != 11) {
                level.bestTime = std::vector<float>{12.5f + l, 0.1f, -1, 3.25f};
                level.bestMoveCount = std::vector<std::int32_t>{7, 0, -1, l};
                level.undoCount = std::vector<std::int32_t>{0, -1, 2, 0};
            }
            world.LevelList.push_back(level);
        }
        data.WorldList.push_back(world);
    }
    return data;
}

TEST(SavedData, EachFixtureLoadsToExactlyItsJson) {
    for (const std::string name : kFixtures) {
        SavedDataResult parsed = ParseSavedData(test::ReadBytes(test::SaveFixture(name + ".dat")));
        ASSERT_TRUE(parsed) << name << ": " << parsed.error->Message();
        // Compares text, so the order of keys and the way numbers are written count too. The check
        // after it reads the JSON into a record and compares values.
        EXPECT_EQ(SavedDataToJson(parsed.data).dump() + "\n",
                  test::ReadText(test::SaveFixture(name + ".json")))
            << name;
        EXPECT_EQ(parsed.data, FromFixtureJson(name)) << name;
    }
}

TEST(SavedData, WritesTheFixturesByteForByte) {
    for (const std::string name : kFixtures) {
        // The library's name is part of the stream, so the fixtures' own name has to be passed for
        // the bytes to match; without it kSaveLibrary is written.
        std::vector<std::uint8_t> bytes = SerializeSavedData(FromFixtureJson(name), test::kFixtureLibrary);
        EXPECT_EQ(bytes, test::ReadBytes(test::SaveFixture(name + ".dat"))) << name;
    }
}

TEST(SavedData, OurFilesNameOurLibraryEverywhere) {
    std::vector<std::uint8_t> bytes = SerializeSavedData(FromFixtureJson("basic"));
    nrbf::ReadResult read = nrbf::Read(bytes);
    ASSERT_TRUE(read) << read.error->Message();
    // The library shows up in two places: a system class, such as the list, carries it inside its
    // own name, while the save's classes have it as their library.
    for (const nrbf::Object& o : read.graph.objects) {
        if (const auto* c = std::get_if<nrbf::ClassObject>(&o.body)) {
            if (c->info->IsSystem())
                EXPECT_NE(c->info->name.find(kSaveLibrary), std::string::npos) << c->info->name;
            else
                EXPECT_EQ(c->info->library, kSaveLibrary) << c->info->name;
        }
    }
    // The library name is the only difference: the same content under the fixtures' name is the fixture.
    SavedDataResult parsed = ParseSavedData(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(SerializeSavedData(parsed.data, test::kFixtureLibrary),
              test::ReadBytes(test::SaveFixture("basic.dat")));
}

TEST(SavedData, RoundTripsThroughTheFileAndJson) {
    SavedData cases[] = {ThreeWorlds(), SavedData{}, FromFixtureJson("no-stats")};
    // Built for the edges of the values: an empty array beside a null one, the limits of Int32,
    // floats near the ends of their range, and negative zero.
    SavedData odd;
    odd.WorldList = {SavedWorldData{}, SavedWorldData{}};  // worlds without levels
    odd.WorldList[1]->LevelList.push_back(
        SavedLevelData{true, -1, std::vector<bool>{}, std::vector<float>{-0.0f, 1e-30f, 3e38f}, std::nullopt,
                       std::vector<std::int32_t>{INT32_MIN, INT32_MAX}});
    odd.TimePlayed = -0.0f;
    for (const SavedData& data : {cases[0], cases[1], cases[2], odd}) {
        SavedDataResult parsed = ParseSavedData(SerializeSavedData(data));
        ASSERT_TRUE(parsed) << parsed.error->Message();
        EXPECT_EQ(parsed.data, data);
        // -0.0f equals 0.0f, so the comparison of records would miss a lost sign.
        EXPECT_EQ(std::signbit(parsed.data.TimePlayed), std::signbit(data.TimePlayed));

        SavedData back;
        std::string error;
        auto json = nlohmann::ordered_json::parse(SavedDataToJson(data).dump());
        ASSERT_TRUE(SavedDataFromJson(json, back, error)) << error;
        EXPECT_EQ(back, data);
        EXPECT_EQ(std::signbit(back.TimePlayed), std::signbit(data.TimePlayed));
    }
}

TEST(SavedData, NonFiniteTimesHaveJsonNames) {
    SavedData data;
    data.WorldList.emplace_back().emplace().LevelList.emplace_back().emplace().bestTime =
        std::vector<float>{NAN, INFINITY, -INFINITY, 0.1f};
    std::string text = SavedDataToJson(data).dump();
    // JSON has no numbers for the first three, so they become strings. 0.1f is printed as 0.1, not
    // as the 0.10000000149 it becomes when widened to double.
    EXPECT_NE(text.find(R"("bestTime":["NaN","Infinity","-Infinity",0.1])"), std::string::npos) << text;
    SavedData back;
    std::string error;
    ASSERT_TRUE(SavedDataFromJson(nlohmann::ordered_json::parse(text), back, error)) << error;
    const std::vector<float>& times = *back.WorldList[0]->LevelList[0]->bestTime;
    // NaN is unequal to itself, so the values are looked at one by one instead of comparing
    // records.
    EXPECT_TRUE(std::isnan(times[0]));
    EXPECT_EQ(times[1], INFINITY);
    EXPECT_EQ(times[2], -INFINITY);
    EXPECT_EQ(times[3], 0.1f);
}

TEST(SavedData, ListsAreAsLongAsTheirCapacity) {
    // Pairs of a size and the expected length of _items: 0, then 4, then doubling. Sizes 4 and 8
    // fill the array exactly; one more, 5 or 9, takes the next length, 8 or 16.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 4},  {4, 4},  {5, 8},
                                                         {8, 8}, {9, 16}, {17, 32}};
    for (auto [size, capacity] : cases) {
        SavedData data;
        data.WorldList.resize(size, SavedWorldData{});
        nrbf::Graph g = SavedDataGraph(data);
        const nrbf::ClassObject* list = g.Class(*g.Class(nrbf::Value::Object(g.root))->Member("WorldList"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(g.Array(*list->Member("_items"))->items.size(), capacity) << size;
        EXPECT_EQ(list->Member("_size")->AsSigned(), static_cast<std::int64_t>(size));
        // A list of 5 has _size 5, _version 5 and 8 slots: the version is what adding the elements
        // one by one would give.
        EXPECT_EQ(list->Member("_version")->AsSigned(), static_cast<std::int64_t>(size));
    }
}

TEST(SavedData, EmptyListsShareOneEmptyArray) {
    SavedData data;
    data.WorldList.resize(3, SavedWorldData{});
    nrbf::ReadResult read = nrbf::Read(SerializeSavedData(data));
    ASSERT_TRUE(read) << read.error->Message();
    const nrbf::Graph& g = read.graph;
    const nrbf::ClassObject* worlds = g.Class(*g.Class(nrbf::Value::Object(g.root))->Member("WorldList"));
    const nrbf::ArrayObject* items = g.Array(*worlds->Member("_items"));
    std::vector<nrbf::Value> levelItems;
    for (int i = 0; i < 3; ++i)
        levelItems.push_back(*g.Class(*g.Class(items->items[i])->Member("LevelList"))->Member("_items"));
    // A reference names an object of the graph, so equal values here mean one shared array and not
    // just arrays with equal contents.
    EXPECT_EQ(levelItems[0], levelItems[1]);
    EXPECT_EQ(levelItems[0], levelItems[2]);
}

// A graph of one world with one level, changed by edit before it is mapped.
struct GraphCase {
    const char* name;
    void (*edit)(nrbf::Graph&);
    const char* expected;
};

// Takes the first object of that class, which suits classes that occur once in the graph. When
// there is none, the test is marked failed and an empty object is returned, because a reference
// has to refer to something.
nrbf::ClassObject& ClassNamed(nrbf::Graph& g, std::string_view name) {
    for (nrbf::Object& o : g.objects)
        if (auto* c = std::get_if<nrbf::ClassObject>(&o.body); c && c->info->name == name) return *c;
    ADD_FAILURE() << "no class " << name;
    static nrbf::ClassObject none{std::make_shared<nrbf::ClassInfo>(), {}};
    return none;
}

// Gives the class a copy of its layout with the member's declared type and value replaced.
void SetMember(nrbf::ClassObject& c, std::string_view member, nrbf::TypeInfo type, nrbf::Value value) {
    // The layout is held by a shared pointer, so changing it in place could change other objects
    // of the class. The index from MemberIndex is used unchecked: the member has to exist. Type
    // and value are replaced together, so that the graph can still be written and the refusal
    // comes from reading it.
    auto info = std::make_shared<nrbf::ClassInfo>(*c.info);
    int i = info->MemberIndex(member);
    info->memberTypes[i] = std::move(type);
    c.values[i] = value;
    c.info = std::move(info);
}

// A case spoils a graph that would otherwise load. The result must still be writable, so that it
// is ParseSavedData which refuses it, with the path to the place and what was expected and found
// there.
TEST(SavedData, GraphsOfTheWrongShapeAreRefused) {
    using nrbf::PrimitiveType;
    using nrbf::TypeInfo;
    using nrbf::Value;
    const GraphCase cases[] = {
        {"root of another class",
         [](nrbf::Graph& g) {
             auto& c = ClassNamed(g, "SavedData");
             auto info = std::make_shared<nrbf::ClassInfo>(*c.info);
             info->name = "Other";
             c.info = info;
         },
         "the root: expected a SavedData, found an Other"},
        {"LastLevelOpened a Single",
         [](nrbf::Graph& g) {
             SetMember(ClassNamed(g, "SavedData"), "LastLevelOpened",
                       TypeInfo::Primitive(PrimitiveType::Single), Value::Single(1));
         },
         "SavedData.LastLevelOpened: expected an Int32, found a Single"},
        {"TimePlayed missing",
         [](nrbf::Graph& g) {
             auto& c = ClassNamed(g, "SavedData");
             auto info = std::make_shared<nrbf::ClassInfo>(*c.info);
             // Position 3 is TimePlayed. Its type and value stay, so the stream is well formed and
             // just the lookup by name fails.
             info->memberNames[3] = "Elapsed";
             c.info = info;
         },
         "SavedData: expected a member TimePlayed"},
        {"_size past _items",
         [](nrbf::Graph& g) {
             // Sets _size in both lists, of worlds and of levels. One element means four slots, so
             // 4 is the highest size allowed, and the list of worlds is the one reported.
             for (nrbf::Object& o : g.objects)
                 if (auto* c = std::get_if<nrbf::ClassObject>(&o.body); c && c->info->IsSystem())
                     c->values[1] = Value::Int32(5);
         },
         "WorldList._size: expected 0 to 4, found 5"},
        {"a level where a world belongs",
         [](nrbf::Graph& g) {
             nrbf::Value level = nrbf::Value::Null();
             // Finds the level's index first, then puts it in the world's slot: the reference
             // leads to a real object, and its class alone is wrong.
             for (std::uint32_t i = 0; i < g.objects.size(); ++i)
                 if (auto* c = std::get_if<nrbf::ClassObject>(&g.objects[i].body);
                     c && c->info->name == "SavedLevelData")
                     level = Value::Object(i);
             for (nrbf::Object& o : g.objects)
                 if (auto* a = std::get_if<nrbf::ArrayObject>(&o.body);
                     a && a->element.className == "SavedWorldData")
                     a->items[0] = level;
         },
         "SavedData.WorldList[0]: expected a SavedWorldData, found a SavedLevelData"},
        {"bestTime of Int32",
         [](nrbf::Graph& g) {
             for (nrbf::Object& o : g.objects)
                 if (auto* a = std::get_if<nrbf::ArrayObject>(&o.body);
                     a && a->element == TypeInfo::Primitive(PrimitiveType::Single)) {
                     // bestTime is the one Single array in this data. The level's class is left as
                     // it was, so the check has to look at the array itself.
                     a->element.primitive = PrimitiveType::Int32;
                     a->items = {Value::Int32(1)};
                 }
         },
         "SavedData.WorldList[0].LevelList[0].bestTime: expected an array of Single or null, found an array"},
        {"complete an Int32",
         [](nrbf::Graph& g) {
             SetMember(ClassNamed(g, "SavedLevelData"), "complete", TypeInfo::Primitive(PrimitiveType::Int32),
                       Value::Int32(1));
         },
         "LevelList[0].complete: expected a Boolean, found an Int32"},
        {"collectablesFound a string",
         [](nrbf::Graph& g) {
             // Adds the string before looking up the level: growing the graph's objects could
             // leave an earlier reference dangling.
             std::uint32_t text = g.AddString("yes");
             SetMember(ClassNamed(g, "SavedLevelData"), "collectablesFound",
                       {nrbf::BinaryType::String, {}, {}, {}}, Value::Object(text));
         },
         "collectablesFound: expected an array of Boolean or null, found a string"},
    };
    // One world with one level, so the indexes in the messages are 0 and a search by class finds a
    // single level. The two Int32 arrays are null.
    SavedData data;
    data.WorldList.emplace_back().emplace().LevelList.push_back(
        SavedLevelData{false, 1, std::vector<bool>{true}, std::vector<float>{1}, {}, {}});
    for (const GraphCase& c : cases) {
        nrbf::Graph g = SavedDataGraph(data);
        c.edit(g);
        // Through the bytes, as a file would come, so that offsets are real.
        nrbf::WriteResult written = nrbf::Write(g);
        ASSERT_TRUE(written) << c.name << ": " << *written.error;
        SavedDataResult parsed = ParseSavedData(written.bytes);
        ASSERT_FALSE(parsed) << c.name;
        EXPECT_NE(parsed.error->what.find(c.expected), std::string::npos)
            << c.name << ": " << parsed.error->Message();
        EXPECT_GT(parsed.error->offset, 0u) << c.name;
        // A refused stream gives a default record, not the part that was read before the error.
        EXPECT_EQ(parsed.data, SavedData{}) << c.name;
    }
}

// The items array of the generic list whose elements are of class element.
nrbf::ArrayObject& ItemsOf(nrbf::Graph& g, std::string_view element) {
    // Stops at the first such array. When several worlds hold levels, that is the array of one of
    // them, so this suits lists that occur once in the graph.
    for (nrbf::Object& o : g.objects)
        if (auto* a = std::get_if<nrbf::ArrayObject>(&o.body); a && a->element.className == element)
            return *a;
    ADD_FAILURE() << "no list of " << element;
    static nrbf::ArrayObject none;
    return none;
}

// The objects of the graph of a class, in the order they were added.
std::vector<nrbf::Value> ObjectsOf(const nrbf::Graph& g, std::string_view name) {
    std::vector<nrbf::Value> found;
    // The levels helper below takes a position in this result as the number of the world, which
    // works while SavedDataGraph adds the worlds in list order.
    for (std::uint32_t i = 0; i < g.objects.size(); ++i)
        if (auto* c = std::get_if<nrbf::ClassObject>(&g.objects[i].body); c && c->info->name == name)
            found.push_back(nrbf::Value::Object(i));
    return found;
}

// The edited graphs are valid: nulls in lists, null lists, and objects referred to twice. A case
// makes the same change to the graph and to the record, and the two must agree after parsing.
// Shared objects become separate, equal copies in the record.
TEST(SavedData, EveryGraphTheFormatterWritesForTheseClassesReads) {
    using nrbf::Value;
    // Two worlds of three levels, level l of world w with l + 10 w in every number.
    SavedData data;
    // Level 2 of world 1 has 12 as its checkpoint, time and move count, so a level read from the
    // wrong place shows. undoCount stays null until the case of shared arrays sets it.
    for (int w = 0; w < 2; ++w) {
        SavedWorldData& world = data.WorldList.emplace_back().emplace();
        for (int l = 0; l < 3; ++l)
            world.LevelList.push_back(SavedLevelData{l % 2 == 1, l + 10 * w, std::vector<bool>{true},
                                                     std::vector<float>{static_cast<float>(l + 10 * w)},
                                                     std::vector<std::int32_t>{l + 10 * w}, std::nullopt});
    }
    // The reference in the return type matters: the cases assign to slots of the graph's own
    // array, and a copy would leave the graph unedited.
    auto levels = [](nrbf::Graph& g, int world) -> std::vector<Value>& {
        // Read from the inside out: the world object, its LevelList at position 0, that list's
        // _items at position 0, then the array's values.
        return std::get<nrbf::ArrayObject>(
                   g.objects[std::get<nrbf::ClassObject>(
                                 g.objects[std::get<nrbf::ClassObject>(
                                               g.objects[ObjectsOf(g, "SavedWorldData")[world].object()].body)
                                               .values[0]
                                               .object()]
                                     .body)
                                 .values[0]
                                 .object()]
                       .body)
            .items;
    };
    struct Case {
        const char* name;
        // std::function, since edits here capture the levels helper by reference, which the plain
        // function pointers of GraphCase could not hold.
        std::function<void(nrbf::Graph&)> edit;
        std::function<void(SavedData&)> expected;  // what the edit makes of data
    };
    const Case cases[] = {
        {"a null level", [&](nrbf::Graph& g) { levels(g, 0)[1] = Value::Null(); },
         [](SavedData& d) { d.WorldList[0]->LevelList[1].reset(); }},
        {"a run of null levels",
         [&](nrbf::Graph& g) { levels(g, 1)[0] = levels(g, 1)[1] = levels(g, 1)[2] = Value::Null(); },
         [](SavedData& d) {
             // _size remains 3, so the list keeps three null entries instead of becoming empty.
             for (auto& level : d.WorldList[1]->LevelList) level.reset();
         }},
        {"a null world", [&](nrbf::Graph& g) { ItemsOf(g, "SavedWorldData").items[0] = Value::Null(); },
         [](SavedData& d) { d.WorldList[0].reset(); }},
        {"a null list of worlds",
         [&](nrbf::Graph& g) { ClassNamed(g, "SavedData").values[0] = Value::Null(); },
         [](SavedData& d) { d.WorldList.clear(); }},
        {"a null list of levels",
         [&](nrbf::Graph& g) {
             // The record has no null list, so a null reference reads as an empty one.
             std::get<nrbf::ClassObject>(g.objects[ObjectsOf(g, "SavedWorldData")[1].object()].body)
                 .values[0] = Value::Null();
         },
         [](SavedData& d) { d.WorldList[1]->LevelList.clear(); }},
        {"arrays shared between levels",
         [&](nrbf::Graph& g) {
             // Level 0 of world 0 has 0 in its number arrays and level 2 of world 1 has 12. After
             // sharing, the latter's time and undo count become 0, its own bestMoveCount stays 12,
             // and collectablesFound is {true} either way.
             auto& first = std::get<nrbf::ClassObject>(g.objects[levels(g, 0)[0].object()].body);
             auto& last = std::get<nrbf::ClassObject>(g.objects[levels(g, 1)[2].object()].body);
             last.values[2] = first.values[2];
             last.values[3] = first.values[3];
             last.values[5] = first.values[4];  // undoCount, the same Int32 array as bestMoveCount
         },
         [](SavedData& d) {
             SavedLevelData& last = *d.WorldList[1]->LevelList[2];
             last.bestTime = std::vector<float>{0};
             last.undoCount = std::vector<std::int32_t>{0};
         }},
        {"a level twice in its list", [&](nrbf::Graph& g) { levels(g, 0)[2] = levels(g, 0)[0]; },
         [](SavedData& d) { d.WorldList[0]->LevelList[2] = d.WorldList[0]->LevelList[0]; }},
        {"one list of levels for both worlds",
         [&](nrbf::Graph& g) {
             // Both worlds then refer to one list, so world 1 reads with the numbers 0 to 2 in
             // place of 10 to 12.
             std::vector<Value> worlds = ObjectsOf(g, "SavedWorldData");
             std::get<nrbf::ClassObject>(g.objects[worlds[1].object()].body).values[0] =
                 std::get<nrbf::ClassObject>(g.objects[worlds[0].object()].body).values[0];
         },
         [](SavedData& d) { d.WorldList[1] = d.WorldList[0]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nrbf::Graph g = SavedDataGraph(data);
        c.edit(g);
        nrbf::WriteResult written = nrbf::Write(g);
        ASSERT_TRUE(written) << *written.error;
        SavedDataResult parsed = ParseSavedData(written.bytes);
        ASSERT_TRUE(parsed) << parsed.error->Message();
        SavedData expected = data;
        c.expected(expected);
        EXPECT_EQ(parsed.data, expected);

        // Nulls show as null and write back as null entries.
        SavedData back;
        std::string error;
        ASSERT_TRUE(SavedDataFromJson(nlohmann::ordered_json::parse(SavedDataToJson(parsed.data).dump()),
                                      back, error))
            << error;
        EXPECT_EQ(back, expected);
        // This stream is built from the record, not from the edited graph, so it shows that nulls
        // are written as well as read.
        SavedDataResult again = ParseSavedData(SerializeSavedData(back));
        ASSERT_TRUE(again) << again.error->Message();
        EXPECT_EQ(again.data, expected);
    }
}

TEST(SavedData, NullsShowAsNullAndTakeTheirPlacesInTheLists) {
    SavedData data;
    data.WorldList.emplace_back();
    // With the null world before it, this tries a null at the start and at the end of a list, on
    // both sides of a default level.
    data.WorldList.emplace_back().emplace().LevelList = {std::nullopt, SavedLevelData{}, std::nullopt};
    const std::string text = SavedDataToJson(data).dump();
    EXPECT_NE(text.find(R"("WorldList":[null,{"LevelList":[null,{"complete":false,)"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("undoCount":null},null]}])"), std::string::npos) << text;
    nrbf::ReadResult read = nrbf::Read(SerializeSavedData(data));
    ASSERT_TRUE(read);
    const nrbf::ArrayObject& worlds = ItemsOf(read.graph, "SavedWorldData");
    ASSERT_EQ(worlds.items.size(), 4u) << "the capacity of a list of two";
    EXPECT_TRUE(worlds.items[0].IsNull());
    EXPECT_TRUE(worlds.items[1].IsObject());
    // The null world has no list, so there is one array of levels to find.
    const nrbf::ArrayObject& levels = ItemsOf(read.graph, "SavedLevelData");
    EXPECT_TRUE(levels.items[0].IsNull());
    EXPECT_TRUE(levels.items[1].IsObject());
    EXPECT_TRUE(levels.items[2].IsNull());
}

TEST(SavedData, BadJsonIsRefusedWithItsPath) {
    // JSON text and the whole error, path first. The path goes from the root by key and index, so
    // undoCount/0 is the first entry of that array. 3000000000 exceeds the Int32 limit of
    // 2147483647, and 1e300 the largest Single, about 3.4e38. In the last case the object both
    // lacks LevelList and has an unknown key, and the missing one is reported.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "/: expected an object"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0})", R"(/: expected the key "WorldList")"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[],"Extra":1})",
         "/Extra: unknown key"},
        {R"({"LastLevelOpened":1.5,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[]})",
         "/LastLevelOpened: expected a whole number"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":3000000000,"TimePlayed":0,"WorldList":[]})",
         "/LastWorldOpened: expected a whole number within 32 bits"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":1e300,"WorldList":[]})",
         "/TimePlayed: expected a number within the range of a Single"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":"soon","WorldList":[]})",
         R"(/TimePlayed: expected a number, "NaN", "Infinity" or "-Infinity")"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":{}})",
         "/WorldList: expected an array"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[{"LevelList":[{"complete":1,)"
         R"("checkpointReached":0,"collectablesFound":[],"bestTime":[],"bestMoveCount":[],"undoCount":[]}]}]})",
         "/WorldList/0/LevelList/0/complete: expected true or false"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[{"LevelList":[{"complete":true,)"
         R"("checkpointReached":0,"collectablesFound":[true,0],"bestTime":[],"bestMoveCount":[],"undoCount":[]}]}]})",
         "/WorldList/0/LevelList/0/collectablesFound/1: expected true or false"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[{"LevelList":[{"complete":true,)"
         R"("checkpointReached":0,"collectablesFound":[],"bestTime":{},"bestMoveCount":[],"undoCount":[]}]}]})",
         "/WorldList/0/LevelList/0/bestTime: expected an array or null"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[{"LevelList":[{"complete":true,)"
         R"("checkpointReached":0,"collectablesFound":[],"bestTime":[],"bestMoveCount":[],"undoCount":[-1.5]}]}]})",
         "/WorldList/0/LevelList/0/undoCount/0: expected a whole number"},
        {R"({"LastLevelOpened":1,"LastWorldOpened":1,"TimePlayed":0,"WorldList":[{"Levels":[]}]})",
         R"(/WorldList/0: expected the key "LevelList")"},
    };
    for (auto [text, expected] : cases) {
        SavedData data;
        // No case has 99 in this field, so a value written before the refusal would show.
        data.LastLevelOpened = 99;
        std::string error;
        EXPECT_FALSE(SavedDataFromJson(nlohmann::ordered_json::parse(text), data, error)) << text;
        EXPECT_EQ(error, expected) << text;
        EXPECT_EQ(data.LastLevelOpened, 99) << "a refused JSON leaves the record alone";
    }
}

}  // namespace
}  // namespace trio
