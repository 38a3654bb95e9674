// The MS-NRBF reader: the fixtures' records, every record and primitive type, and damaged streams.
#include <gtest/gtest.h>

#include <cmath>

#include "StoreTesting.h"
#include "engine/store/NrbfReader.h"
#include "engine/store/NrbfWriter.h"

namespace trio::nrbf {
namespace {

using test::Bytes;

const ClassObject& RootClass(const Graph& g) {
    return std::get<ClassObject>(g.objects[g.root].body);
}

TEST(NrbfReader, ReadsTheFixtureGraphWithSharedClassLayouts) {
    ReadResult read = Read(test::ReadBytes(test::SaveFixture("basic.dat")));
    // The test has to stop here on failure: a refused stream leaves the graph empty, so indexing
    // it by root would run out of bounds.
    ASSERT_TRUE(read) << read.error->Message();
    const Graph& g = read.graph;
    const ClassObject& root = RootClass(g);
    EXPECT_EQ(root.info->name, "SavedData");
    EXPECT_EQ(root.info->library, test::kFixtureLibrary);
    EXPECT_EQ(root.Member("LastLevelOpened")->AsSigned(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(root.Member("TimePlayed")->AsReal()), 112.5f);

    const ClassObject* list = g.Class(*root.Member("WorldList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->info->IsSystem());
    // A .NET list keeps its count apart from its backing array: 3 items are in use while the array
    // has room for 4, so the last slot reads as null and is not a fourth world.
    EXPECT_EQ(list->Member("_size")->AsSigned(), 3);
    const ArrayObject* items = g.Array(*list->Member("_items"));
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->items.size(), 4u);
    EXPECT_TRUE(items->items[3].IsNull());
    // Worlds 2 and 3 come as ClassWithId records: they share world 1's layout.
    const ClassObject* w1 = g.Class(items->items[0]);
    const ClassObject* w3 = g.Class(items->items[2]);
    ASSERT_TRUE(w1 && w3);
    // The layouts are compared as pointers, so two separate copies with equal contents would fail
    // here.
    EXPECT_EQ(w1->info, w3->info);
    EXPECT_EQ(w1->info->name, "SavedWorldData");
}

TEST(NrbfReader, ReadsEveryPrimitiveTypeAndValueRecord) {
    ReadResult read = Read(test::SampleStream());
    ASSERT_TRUE(read) << read.error->Message();
    const Graph& g = read.graph;
    const ClassObject& s = RootClass(g);
    // The name must be a member of the sample's root class, because the lookup's result is
    // dereferenced unchecked.
    auto m = [&](const char* name) { return *s.Member(name); };

    EXPECT_TRUE(m("b").IsPrimitive(PrimitiveType::Boolean) && m("b").AsBool());
    EXPECT_EQ(m("u8").AsUnsigned(), 200u);
    // This character takes two bytes in UTF-8 (c3 a9), so a reader that took one byte per Char
    // would give 0xc3 and lose its place for the members after it.
    EXPECT_EQ(m("c").AsChar(), 0xe9u);
    // The value holds only an index; the decimal's text is kept in the graph's own table.
    EXPECT_EQ(g.decimals.at(m("m").decimalIndex()), "12.5");
    EXPECT_EQ(m("d").AsReal(), 2.5);
    // Negative numbers show that the sign survives widening: -3 in 16 bits is 0xfffd, which would
    // come out as 65533 without sign extension.
    EXPECT_EQ(m("s16").AsSigned(), -3);
    EXPECT_EQ(m("i32").AsSigned(), -70000);
    EXPECT_EQ(m("i64").AsSigned(), -5000000000LL);
    EXPECT_EQ(m("s8").AsSigned(), -2);
    EXPECT_EQ(m("f").AsReal(), 0.25);
    EXPECT_EQ(m("ts").AsSigned(), 600000000LL);
    EXPECT_TRUE(m("dt").IsPrimitive(PrimitiveType::DateTime));
    // The stored 64 bits are expected back whole, with no part split off or converted.
    EXPECT_EQ(m("dt").AsSigned(), 0x48d0c6f1a2b3c4d5LL);
    EXPECT_EQ(m("u16").AsUnsigned(), 65535u);
    // The largest 32-bit value would become -1, or a huge 64-bit number, if it were read as signed
    // on the way.
    EXPECT_EQ(m("u32").AsUnsigned(), 4294967295u);
    EXPECT_EQ(m("u64").AsUnsigned(), ~0ull);

    ASSERT_NE(g.String(m("name")), nullptr);
    EXPECT_EQ(g.String(m("name"))->text, "hello");
    EXPECT_EQ(m("again"), m("name"));  // a reference to the same string object
    // A primitive that comes in a record of its own arrives as a plain value with its type, not as
    // an object to look up in the graph.
    EXPECT_TRUE(m("boxed").IsPrimitive(PrimitiveType::Int32));
    EXPECT_EQ(m("boxed").AsSigned(), 42);
    EXPECT_TRUE(m("nothing").IsNull());

    // Forward references: both arrays and the child are defined after the class that names them.
    const ArrayObject* objects = g.Array(m("objects"));
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->element.binary, BinaryType::Object);
    ASSERT_EQ(objects->items.size(), 5u);
    // Equal object values mean the same id, so the array slot and the member lead to one child
    // object.
    EXPECT_EQ(objects->items[0], m("child"));
    EXPECT_TRUE(objects->items[1].IsNull() && objects->items[2].IsNull() && objects->items[3].IsNull());
    EXPECT_TRUE(objects->items[4].IsPrimitive(PrimitiveType::Single));

    const ArrayObject* strings = g.Array(m("strings"));
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->element.binary, BinaryType::String);
    ASSERT_EQ(strings->items.size(), 4u);
    EXPECT_EQ(g.String(strings->items[0])->text, "x");
    EXPECT_TRUE(strings->items[1].IsNull());
    EXPECT_EQ(strings->items[2], m("name"));
    EXPECT_TRUE(strings->items[3].IsNull());

    const ClassObject* child = g.Class(m("child"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->info->name, "Child");
    EXPECT_EQ(child->info->library, "Lib");
    EXPECT_EQ(child->Member("v")->AsSigned(), 99);
}

TEST(NrbfReader, ReadsLongNullRunsAndJaggedArrays) {
    // int[][] {null x 300, [7]}: a jagged BinaryArray whose null run is an ObjectNullMultiple.
    Bytes b;
    // Read in order: BinaryArray (7), id 1, jagged (1), rank 1, length 301, then the element type
    // as primitive array (7) of Int32 (8).
    b.Header(1).U8(7).I32(1).U8(1).I32(1).I32(301).U8(7).U8(8);
    // The run needs the record with a 32-bit count (14), as 300 does not fit the one-byte count of
    // record 13. The reference then fills slot 300, and its target, id 2, is still to come.
    b.U8(14).I32(300).U8(9).I32(2);
    // ArraySinglePrimitive (15) holds id 2, length 1, type Int32 and the bare number, with no
    // record byte before the item.
    b.U8(15).I32(2).I32(1).U8(8).I32(7).End();
    ReadResult read = Read(b.data());
    ASSERT_TRUE(read) << read.error->Message();
    const auto& outer = std::get<ArrayObject>(read.graph.objects[read.graph.root].body);
    EXPECT_TRUE(outer.jagged);
    ASSERT_EQ(outer.items.size(), 301u);
    // Slots 299 and 300 are the two sides of the run's end, so a count that is off by one shows up
    // here.
    EXPECT_TRUE(outer.items[299].IsNull());
    const ArrayObject* inner = read.graph.Array(outer.items[300]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->items.at(0).AsSigned(), 7);
}

// Header, library 2 "L", then class A (id 1 at byte 24) with one member x of the binary type; its value
// starts at byte 38 + extra.size().
Bytes ClassA(std::uint8_t binary, std::initializer_list<std::uint8_t> extra = {}) {
    Bytes b;
    // Counting bytes: the header takes 0 to 16, the library 17 to 23, the class record byte is 24,
    // the id 25 to 28, the name 29 to 30, the member count 31 to 34, the member's name 35 to 36
    // and its binary type 37.
    b.Header().Library(2, "L").U8(5).I32(1).Str("A").I32(1).Str("x").U8(binary);
    for (std::uint8_t e : extra) b.U8(e);
    // This is the class's library id, which follows the extra type bytes. Without extras it fills
    // bytes 38 to 41 and the value that a caller appends begins at 42; with one extra byte the
    // value begins at 43.
    b.I32(2);
    return b;
}

// Builds objects 1 to length, each holding the next in its member x and the last holding null. The
// result is a complete stream whose nesting depth equals length.
Bytes ReferenceChain(int length, bool inlined) {
    // Binary type 4 declares x as a class, and the extra bytes name it: a one-letter string "A"
    // and library id 2. The member thus has the type of its own class.
    Bytes b = ClassA(4, {1, 'A', 2, 0, 0, 0});
    for (int id = 2; id <= length; ++id) {
        // Not inlined, x holds a reference and the next object follows as a top-level record.
        // Inlined, the next object's record stands in the place of the value, so the records
        // themselves nest.
        if (!inlined) b.U8(9).I32(id);
        // ClassWithId (1) gives the new object id and then id 1, whose layout it reuses, so no
        // member names or types are repeated.
        b.U8(1).I32(id).I32(1);
    }
    b.U8(10).End();
    return b;
}

struct DamagedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* expected;  // part of the error's text
    long offset;           // the error's offset, or -1 when not checked
};

TEST(NrbfReader, RefusesDamagedStreamsWithOffsetAndExpectation) {
    // Offsets follow from the 17-byte header: a faulty first record is reported at 17, and a field
    // after its type byte and 32-bit id at 22. The version case gives 9, past the type byte and
    // two ids. In the cycle of two, object 1 ends at 46, so 47 is the record of object 3, which
    // refers back. Length bytes ff ff ff ff 0f carry seven bits each, low bits first, and make
    // 2^32 - 1.
    const DamagedCase cases[] = {
        {"empty", {}, "expected the serialization header", 0},
        {"not a header", Bytes().U8(5), "serialization header (record type 0x00), found 0x05", 0},
        {"version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0), "expected format version 1.0, found 2.0",
         9},
        {"unknown record type", Bytes().Header().U8(0x42), "expected a record type, found 0x42", 17},
        {"second header", Bytes().Header().Header(), "second serialization header", 17},
        {"class without member types", Bytes().Header().U8(3), "found one without", 17},
        {"remoting record", Bytes().Header().U8(21), "method record", 17},
        {"MemberReference at the top", Bytes().Header().U8(9).I32(1), "found MemberReference", 17},
        {"no MessageEnd", Bytes().Header().U8(6).I32(1).Str("a"), "found the end of the data", 24},
        {"string longer than the data", Bytes().Header().U8(6).I32(1).U8(0x7f).U8('a'), "of 127 bytes", 22},
        {"string length over 2^31",
         Bytes().Header().U8(6).I32(1).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x0f), "below 2^31", 22},
        {"member count beyond the data",
         Bytes().Header().Library(2, "L").U8(5).I32(1).Str("A").I32(0x7fffffff),
         "member count that the data can hold", 31},
        {"negative member count", Bytes().Header().Library(2, "L").U8(5).I32(1).Str("A").I32(-4), "0 or more",
         31},
        {"negative array length", Bytes().Header().U8(15).I32(1).I32(-1).U8(8), "array length of 0 or more",
         22},
        {"primitive array beyond the data", Bytes().Header().U8(15).I32(1).I32(0x10000000).U8(8).I32(1).End(),
         "that the data can hold", 17},
        {"huge array of nulls", Bytes().Header().U8(16).I32(1).I32(0x7fffffff).U8(14).I32(0x7fffffff).End(),
         "array items that the data can hold", 17},
        {"null run past the array", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(3).End(),
         "at most 2 nulls to end the array, found 3", 26},
        {"null count zero", Bytes().Header().U8(16).I32(1).I32(2).U8(13).U8(0), "null count of 1 or more",
         26},
        {"dangling reference", ClassA(2).U8(9).I32(77).End(), "reference to a defined object, found id 77",
         42},
        {"reference to itself", ClassA(2).U8(9).I32(1).End(), "expected no cycle", 24},
        {"cycle of two", ClassA(2).U8(9).I32(3).U8(1).I32(3).I32(1).U8(9).I32(1).End(), "expected no cycle",
         47},
        {"too deep by reference", ReferenceChain(70, false), "nested at most 64 deep", -1},
        {"too deep inline", ReferenceChain(70, true), "nested at most 64 deep", -1},
        {"undefined library", Bytes().Header().U8(5).I32(1).Str("A").I32(0).I32(9),
         "library id defined earlier, found 9", 28},
        {"undefined class layout", Bytes().Header().U8(1).I32(1).I32(5), "class defined earlier, found 5",
         22},
        {"object id twice", Bytes().Header().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End(),
         "new object id, found id 1 again", 24},
        {"library id twice", Bytes().Header().Library(2, "L").Library(2, "M"), "new library id", 24},
        {"root never defined", Bytes().Header(9).U8(6).I32(1).Str("a").End(), "root object id 9", 1},
        {"rectangular array", Bytes().Header().U8(7).I32(1).U8(2),
         "single-dimension array, found a rectangular", 22},
        {"array of rank 2", Bytes().Header().U8(7).I32(1).U8(0).I32(2), "(rank 1), found rank 2", 23},
        {"array with lower bounds", Bytes().Header().U8(7).I32(1).U8(3), "without lower bounds", 22},
        {"unknown binary type", ClassA(9), "binary type 0 to 7, found 0x09", 37},
        {"primitive type 4", Bytes().Header().U8(15).I32(1).I32(0).U8(4), "primitive type, found 0x04", 26},
        {"primitive type String", Bytes().Header().U8(15).I32(1).I32(0).U8(18), "primitive type, found 0x12",
         26},
        {"null run as a member", ClassA(2).U8(13).U8(2), "single value, found a run of nulls", 42},
        {"MessageEnd as a member", ClassA(2).U8(11), "value record, found MessageEnd", 42},
        {"Char not UTF-8", ClassA(0, {3}).U8(0xff).End(), "Char in UTF-8", 43},
        {"Char as a lone surrogate", ClassA(0, {3}).U8(0xed).U8(0xa0).U8(0x80).End(), "invalid code point",
         43},
    };
    for (const DamagedCase& c : cases) {
        ReadResult read = Read(c.bytes);
        ASSERT_FALSE(read) << c.name;
        // Only a part of the text is matched, so the wording around it may change without touching
        // the table.
        EXPECT_NE(read.error->what.find(c.expected), std::string::npos)
            << c.name << ": " << read.error->Message();
        if (c.offset >= 0) {
            EXPECT_EQ(read.error->offset, static_cast<std::size_t>(c.offset)) << c.name;
        }
        // A refused stream must hand out no half-built graph, whichever record it failed in.
        EXPECT_TRUE(read.graph.objects.empty()) << c.name;
    }
}

TEST(NrbfReader, RefusesStreamsBeyondItsLimits) {
    // One byte over the limit is enough. The zeros are no valid stream either, so the message
    // shows that the size is what was refused.
    std::vector<std::uint8_t> huge(kMaxStreamBytes + 1, 0);
    ReadResult read = Read(huge);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error->what.find("expected a stream of at most"), std::string::npos)
        << read.error->Message();

    // Null runs may not declare more items in all than the reader holds, however long the stream.
    Bytes b;
    b.Header()
        .U8(16)
        .I32(1)
        .I32(static_cast<std::int32_t>(kMaxValues) + 1)
        .U8(14)
        .I32(static_cast<std::int32_t>(kMaxValues) + 1);
    // The padding makes the stream longer than the number of items it declares. A check of the
    // array length against the bytes left would therefore let it through, and only the fixed limit
    // on values can refuse it.
    b.Append(std::vector<std::uint8_t>(kMaxValues, 0)).End();
    read = Read(b.data());
    ASSERT_FALSE(read);
    EXPECT_NE(read.error->what.find("array items that the data can hold"), std::string::npos)
        << read.error->Message();
}

TEST(NrbfReader, DepthUpToTheLimitIsRead) {
    // A chain of exactly kMaxDepth objects, root included, must still be read, both by reference
    // and inline.
    EXPECT_TRUE(Read(ReferenceChain(kMaxDepth, false).data()));
    EXPECT_TRUE(Read(ReferenceChain(kMaxDepth, true).data()));
}

TEST(NrbfReader, EveryTruncationIsAnError) {
    std::vector<std::vector<std::uint8_t>> streams = {test::SampleStream()};
    for (const char* name : {"fresh.dat", "no-stats.dat", "basic.dat"})
        streams.push_back(test::ReadBytes(test::SaveFixture(name)));
    for (const auto& full : streams) {
        // The whole stream has to read first; otherwise the failures below would not prove that
        // the cut caused them.
        ASSERT_TRUE(Read(full));
        // The cuts run from no bytes at all to all but the last one, so losing just the closing
        // MessageEnd is an error too.
        for (std::size_t n = 0; n < full.size(); ++n) {
            ReadResult read = Read(std::span(full.data(), n));
            ASSERT_FALSE(read) << "cut at " << n;
            // The error may point at the cut itself, offset n, but not beyond the data that was
            // passed in.
            EXPECT_LE(read.error->offset, n);
            EXPECT_NE(read.error->what.find("expected"), std::string::npos) << read.error->Message();
        }
    }
}

// Every single-byte change of a valid stream reads or fails cleanly; whatever reads also writes, and the
// written stream reads again.
TEST(NrbfReader, SingleByteChangesNeverBreakTheReader) {
    // Each stream is taken by value because its bytes are changed in place.
    for (std::vector<std::uint8_t> stream :
         {test::SampleStream(), test::ReadBytes(test::SaveFixture("fresh.dat"))}) {
        for (std::size_t i = 0; i < stream.size(); ++i) {
            std::uint8_t original = stream[i];
            // The last value flips the lowest bit of the byte, which often gives a neighbouring
            // code: a MemberReference (9) becomes a MemberPrimitiveTyped (8).
            for (std::uint8_t v : {0x00, 0x01, 0x07, 0x0b, 0x7f, 0x80, 0xff, original ^ 0x01}) {
                stream[i] = v;
                ReadResult read = Read(stream);
                // A refusal is a good outcome here; only streams that still read go on to the
                // writer.
                if (!read) continue;
                WriteResult written = Write(read.graph);
                ASSERT_TRUE(written) << "byte " << i << " = " << int(v) << ": " << *written.error;
                ASSERT_TRUE(Read(written.bytes)) << "byte " << i << " = " << int(v);
            }
            // Restoring the byte keeps each trial to one change, so a failure can be repeated from
            // the printed position and value alone.
            stream[i] = original;
        }
    }
}

}  // namespace
}  // namespace trio::nrbf
