// Reads an MS-NRBF stream (what a .NET binary formatter writes for a plain object graph) into a Graph.
// Safe on hostile input: lengths and counts are bounded by the bytes left, references must resolve,
// cycles and deep nesting are refused, and every fault is an error value with its byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/store/Nrbf.h"

namespace trio::nrbf {

// Objects nested from the root (by reference or inline) beyond this are refused.
inline constexpr int kMaxDepth = 64;
// Streams longer than this are refused (a save file takes a few kilobytes).
inline constexpr std::size_t kMaxStreamBytes = 4u << 20;
// Member values and array items a stream may declare per byte of its length, and in all (null runs make
// many items from few bytes; this bounds what reading may allocate).
inline constexpr std::size_t kValuesPerByte = 16;
inline constexpr std::size_t kMaxValues = 1u << 20;

// The graph as the reader makes it: every member value and array item in one list, each object a run
// of it, and class layouts, array elements and texts each in a list of their own. Making it takes a few
// allocations in all rather than a few per object, so a reader of its own records (the save file's) maps
// this straight; Read turns it into a Graph.
struct FlatObject {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    bool jagged = false;      // an array that holds arrays
    std::uint32_t type = 0;   // its layout in classes, its element in elements, or its text in strings
    std::uint32_t begin = 0;  // its member values or items: values[begin, begin + count)
    std::uint32_t count = 0;
    std::size_t offset = 0;  // where its record starts
};

struct FlatGraph {
    std::vector<FlatObject> objects;
    std::vector<Value> values;
    std::vector<ClassInfo> classes;
    std::vector<TypeInfo> elements;
    std::vector<std::string> strings;
    std::vector<std::string> decimals;  // texts of Decimal values
    std::uint32_t root = 0;

    // The object value refers to when it is of that kind, or nullptr (also for null and primitives).
    const FlatObject* Find(const Value& value, FlatObject::Kind kind) const {
        if (!value.IsObject() || value.object() >= objects.size()) return nullptr;
        const FlatObject& o = objects[value.object()];
        return o.kind == kind ? &o : nullptr;
    }
    std::span<const Value> ValuesOf(const FlatObject& o) const { return {values.data() + o.begin, o.count}; }
    // The same graph as a Graph, object for object.
    Graph ToGraph() const;
};

struct FlatReadResult {
    FlatGraph graph;
    std::optional<Error> error;

    explicit operator bool() const { return !error; }
};

// Read, into the flat form.
FlatReadResult ReadFlat(std::span<const std::uint8_t> bytes);

struct ReadResult {
    Graph graph;
    std::optional<Error> error;

    explicit operator bool() const { return !error; }
};

// Reads one graph: the header, its records and MessageEnd; bytes after MessageEnd are ignored. Accepts
// any library name. On a fault (also a stream beyond the limits above) returns the error, with its offset
// and what was expected, and an empty graph.
ReadResult Read(std::span<const std::uint8_t> bytes);

}  // namespace trio::nrbf
