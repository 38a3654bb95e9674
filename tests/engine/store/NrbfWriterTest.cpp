// The MS-NRBF writer: the formatter's layout of the fixtures and of every record kind, and round trips.
#include <gtest/gtest.h>

#include <map>

#include "StoreTesting.h"
#include "engine/store/NrbfReader.h"
#include "engine/store/NrbfWriter.h"

namespace trio::nrbf {
namespace {

using test::Bytes;

// Whether the graphs the two roots reach have the same shape and values.
void ExpectSameGraph(const Graph& a, const Graph& b) {
    // Maps an object id in a to its partner in b. Ids may differ between the graphs, as the writer
    // numbers objects anew, so only the pairing has to be consistent.
    std::map<std::uint32_t, std::uint32_t> seen;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> todo{{a.root, b.root}};
    // An ASSERT in this lambda leaves only the lambda, so after a mismatch the walk goes on with
    // the next value.
    auto same = [&](const Value& x, const Value& y, const std::string& where) {
        ASSERT_EQ(x.kind(), y.kind()) << where;
        if (x.kind() == Value::Kind::Primitive) {
            ASSERT_EQ(x.primitive(), y.primitive()) << where;
            // For a decimal the value is an index into its own graph's table, and the same number
            // may sit at different places in the two, so the texts are compared.
            if (x.primitive() == PrimitiveType::Decimal)
                EXPECT_EQ(a.decimals.at(x.decimalIndex()), b.decimals.at(y.decimalIndex())) << where;
            else
                EXPECT_EQ(x.bits(), y.bits()) << where;
        } else if (x.IsObject()) {
            // On a second meeting emplace keeps the first partner. If a shares object 5 between
            // two members but b has objects 5 and 9 there, the second member finds 5 where y says
            // 9 and fails.
            auto [it, added] = seen.emplace(x.object(), y.object());
            EXPECT_EQ(it->second, y.object()) << where << ": shared objects differ";
            // Queuing an object only when it is first met compares it once and ends the walk even
            // when objects refer to each other.
            if (added) todo.emplace_back(x.object(), y.object());
        }
    };
    // The root pair is entered by hand, so a reference back to the root is checked against it and
    // not walked again.
    seen.emplace(a.root, b.root);
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        const Object& x = a.objects.at(i);
        const Object& y = b.objects.at(j);
        // The kinds must agree before the bodies are opened, since std::get on y would throw for
        // another kind.
        ASSERT_EQ(x.body.index(), y.body.index()) << "object " << i;
        if (const auto* c = std::get_if<ClassObject>(&x.body)) {
            const auto& d = std::get<ClassObject>(y.body);
            // Each graph has layouts of its own, so their contents are compared and not the
            // pointers.
            EXPECT_EQ(*c->info, *d.info) << "object " << i;
            ASSERT_EQ(c->values.size(), d.values.size());
            for (std::size_t k = 0; k < c->values.size(); ++k)
                same(c->values[k], d.values[k], c->info->name + "." + c->info->memberNames[k]);
        } else if (const auto* arr = std::get_if<ArrayObject>(&x.body)) {
            const auto& brr = std::get<ArrayObject>(y.body);
            EXPECT_EQ(arr->element, brr.element);
            EXPECT_EQ(arr->jagged, brr.jagged);
            ASSERT_EQ(arr->items.size(), brr.items.size());
            for (std::size_t k = 0; k < arr->items.size(); ++k)
                same(arr->items[k], brr.items[k], "item " + std::to_string(k));
        } else {
            EXPECT_EQ(std::get<StringObject>(x.body).text, std::get<StringObject>(y.body).text);
        }
    }
}

TEST(NrbfWriter, LaysOutTheFixturesAsTheFormatterDid) {
    for (const char* name : {"fresh.dat", "no-stats.dat", "basic.dat"}) {
        std::vector<std::uint8_t> original = test::ReadBytes(test::SaveFixture(name));
        ReadResult read = Read(original);
        ASSERT_TRUE(read) << name;
        WriteResult written = Write(read.graph);
        ASSERT_TRUE(written) << name << ": " << *written.error;
        // Byte equality is stricter than an equal graph: ids, record kinds and record order must
        // all match the file that was read.
        EXPECT_EQ(written.bytes, original) << name;
    }
}

TEST(NrbfWriter, LaysOutEveryRecordKindAsTheFormatterDoes) {
    ReadResult read = Read(test::SampleStream());
    ASSERT_TRUE(read) << read.error->Message();
    WriteResult written = Write(read.graph);
    ASSERT_TRUE(written) << *written.error;
    // Ids breadth first, the string inline where first met and referenced after, one null as ObjectNull.
    EXPECT_EQ(written.bytes, test::SampleStream(true));
    ReadResult again = Read(written.bytes);
    ASSERT_TRUE(again) << again.error->Message();
    // The bytes alone do not show that the new layout keeps the meaning, so the graph is read back
    // and compared by shape.
    ExpectSameGraph(read.graph, again.graph);
}

TEST(NrbfWriter, WritesNullRunsByTheirLength) {
    Graph g;
    ArrayObject array;
    array.element.binary = BinaryType::Object;
    // Appends n nulls in a row; the runs of 1, 2 and 256 below each call for a different null
    // record.
    auto nulls = [&](int n) { array.items.insert(array.items.end(), n, Value::Null()); };
    nulls(1);
    array.items.push_back(Value::Int32(5));
    nulls(2);
    array.items.push_back(Value::Int32(6));
    nulls(256);
    g.root = g.Add(std::move(array));
    WriteResult written = Write(g);
    ASSERT_TRUE(written) << *written.error;
    Bytes expected;
    // The length counts every slot: 1 + 1 + 2 + 1 + 256 = 261.
    expected.Header().U8(16).I32(1).I32(261);
    // In order: ObjectNull (10) for the single null, a typed Int32 (8, 8) of 5, record 13 with a
    // one-byte count of 2, a typed Int32 of 6, and record 14 with a 32-bit count, as 256 is one
    // more than a byte can hold.
    expected.U8(10).U8(8).U8(8).I32(5).U8(13).U8(2).U8(8).U8(8).I32(6).U8(14).I32(256).End();
    EXPECT_EQ(written.bytes, expected.data());
}

TEST(NrbfWriter, EmptyAndSharedObjectsRoundTrip) {
    Graph g;
    auto info = std::make_shared<ClassInfo>();
    info->name = "Pair";
    info->library = "Lib";
    info->memberNames = {"first", "second", "text", "textAgain"};
    info->memberTypes = {TypeInfo::PrimitiveArray(PrimitiveType::Double),
                         TypeInfo::PrimitiveArray(PrimitiveType::Double),
                         {BinaryType::String, {}, {}, {}},
                         {BinaryType::String, {}, {}, {}}};
    ArrayObject empty;
    empty.element = TypeInfo::Primitive(PrimitiveType::Double);
    // The parts are added before the root because the root's values need their ids, so the root is
    // the last object in the graph and not the first.
    std::uint32_t shared = g.Add(std::move(empty));
    std::uint32_t text = g.AddString("");
    g.root = g.Add(ClassObject{
        info, {Value::Object(shared), Value::Object(shared), Value::Object(text), Value::Object(text)}});
    WriteResult written = Write(g);
    ASSERT_TRUE(written) << *written.error;
    ReadResult read = Read(written.bytes);
    ASSERT_TRUE(read) << read.error->Message();
    // Both pairs of members must still lead to one object each; writing the array or the string
    // twice would give two ids and fail the comparison.
    ExpectSameGraph(g, read.graph);
}

TEST(NrbfWriter, RefusesValuesThatDoNotFitTheirDeclaredType) {
    // The two class cases share this layout of one Int32 member, and each breaks it in its own
    // way.
    auto info = std::make_shared<ClassInfo>();
    info->name = "A";
    info->library = "Lib";
    info->memberNames = {"n"};
    info->memberTypes = {TypeInfo::Primitive(PrimitiveType::Int32)};
    struct Case {
        const char* name;
        Graph graph;
        const char* expected;
    };
    std::vector<Case> cases;
    {
        Graph g;
        // The number of values is right and only the type is wrong, so the error has to name the
        // member.
        g.root = g.Add(ClassObject{info, {Value::Single(1.0f)}});
        cases.push_back({"Single in an Int32 member", std::move(g), "member n: expected an Int32"});
    }
    {
        Graph g;
        // The layout declares one member and the object has no values, which the writer must
        // notice before pairing names with values.
        g.root = g.Add(ClassObject{info, {}});
        cases.push_back({"values missing", std::move(g), "differ in number"});
    }
    {
        Graph g;
        ArrayObject a;
        a.element = TypeInfo::Primitive(PrimitiveType::Boolean);
        // Items of a primitive array are written bare, with no record byte that could mark a null.
        // The first item is valid, so the error must name index 1.
        a.items = {Value::Boolean(true), Value::Null()};
        g.root = g.Add(std::move(a));
        cases.push_back({"null in a primitive array", std::move(g), "item 1: expected a Boolean"});
    }
    {
        Graph g;
        ArrayObject a;
        // The array is the graph's only object, so id 7 leads nowhere.
        a.items = {Value::Object(7)};
        g.root = g.Add(std::move(a));
        cases.push_back({"reference out of the graph", std::move(g), "refers to no object"});
    }
    {
        Graph g;
        g.root = 3;
        cases.push_back({"root out of the graph", std::move(g), "root is not an object"});
    }
    for (const Case& c : cases) {
        WriteResult written = Write(c.graph);
        ASSERT_FALSE(written) << c.name;
        EXPECT_NE(written.error->find(c.expected), std::string::npos) << c.name << ": " << *written.error;
        // An error leaves no partial output that a caller could save by mistake.
        EXPECT_TRUE(written.bytes.empty()) << c.name;
    }
}

}  // namespace
}  // namespace trio::nrbf
