// Reading and checking level files: a shipped level, and a level whose every
// tile is wrong, one operation per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/LevelBlueprint.h"

namespace trio {
namespace {

std::string ShippedLevel(const char* name) {
    std::ifstream in(std::filesystem::path(TRIO_CONTENT_DIR) / "levels" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sound floor row and `count` tiles that each name a character that does not exist.
std::string LevelOfBadTiles(int count) {
    std::string tiles;
    for (int i = 0; i < count; ++i)
        tiles += std::string(i ? "," : "") + R"({"id": "t)" + std::to_string(i) + R"(", "at": [)" +
                 std::to_string(i % 100) + ", 0, " + std::to_string(i / 100 + 5) +
                 R"(], "playerSpecificTile": 7})";
    return R"({"floor": {"rows": ["000"]}, "tiles": [)" + tiles +
           R"(], "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}]})";
}

void BM_ParsePlayground(benchmark::State& state) {
    const std::string text = ShippedLevel("Playground.json");
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevel(text, "Playground.json"));
}
BENCHMARK(BM_ParsePlayground)->Unit(benchmark::kMicrosecond);

void BM_ParseBadTiles(benchmark::State& state) {
    const std::string text = LevelOfBadTiles(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevel(text, "Crowd.json"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseBadTiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace trio
