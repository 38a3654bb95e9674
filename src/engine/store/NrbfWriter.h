// Writes a Graph as an MS-NRBF stream laid out as the .NET binary formatter lays out the same graph, so a
// .NET program reads it back into its classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/Nrbf.h"

namespace trio::nrbf {

struct WriteResult {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> error;

    explicit operator bool() const { return !error; }
};

// Writes the objects the root reaches, breadth first from the root: object ids in the order objects are
// first met (libraries take ids from the same count), a library record just before the first record that
// names it, full metadata for the first object of each class and ClassWithId for the rest, strings inline
// where first met, runs of null array items as one record, arrays of primitives, objects and strings as
// their single-array records. Fails (no bytes) when a value does not fit its declared type or an index
// is out of range.
WriteResult Write(const Graph& graph);

}  // namespace trio::nrbf
