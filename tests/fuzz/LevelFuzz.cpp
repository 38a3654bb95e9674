// libFuzzer target: the level reader on arbitrary text. Whatever it is given, it returns a level or the
// problems it found, each naming the file and saying what is wrong, and it reads the same text the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/LevelBlueprint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    trio::LevelLoad load = trio::ParseLevel(text, "Fuzz.json");
    for (const auto& problem : load.problems)
        if (problem.Text().find("Fuzz.json") == std::string::npos || problem.Text().size() <= 10)
            __builtin_trap();
    if (load.ok() && load.level.scene != "Fuzz") __builtin_trap();
    trio::LevelLoad again = trio::ParseLevel(text, "Fuzz.json");
    if (again.problems.size() != load.problems.size()) __builtin_trap();
    return 0;
}
