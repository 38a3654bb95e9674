// Reads an MS-NRBF stream (what a .NET binary formatter writes for a plain object graph) into a Graph.
// Safe on hostile input: lengths and counts are bounded by the bytes left, references must resolve,
// cycles and deep nesting are refused, and every fault is an error value with its byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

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
