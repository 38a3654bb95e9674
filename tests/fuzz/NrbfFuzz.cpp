// libFuzzer target: the MS-NRBF reader and the save-file mapping on arbitrary bytes. Whatever reads must
// write, and what is written must read again to the same thing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/store/NrbfReader.h"
#include "engine/store/NrbfWriter.h"
#include "engine/store/SavedData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    trio::nrbf::ReadResult read = trio::nrbf::Read(bytes);
    if (read) {
        trio::nrbf::WriteResult written = trio::nrbf::Write(read.graph);
        if (!written) __builtin_trap();
        trio::nrbf::ReadResult again = trio::nrbf::Read(written.bytes);
        if (!again || trio::nrbf::Write(again.graph).bytes != written.bytes) __builtin_trap();
    }
    trio::SavedDataResult parsed = trio::ParseSavedData(bytes);
    if (parsed) {
        std::vector<std::uint8_t> saved = trio::SerializeSavedData(parsed.data);
        trio::SavedDataResult again = trio::ParseSavedData(saved);
        if (!again || trio::SerializeSavedData(again.data) != saved) __builtin_trap();
    }
    return 0;
}
