// One engine frame of a level in which nothing moves, on generated flat
// levels of 900 and 4,900 tiles built from content as the game builds them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"

namespace trio {
namespace {

constexpr double kFrame = 1.0 / 60;

// A flat square of side x side tiles with one checkpoint on its near row.
std::string FlatLevel(int side) {
    std::string rows;
    for (int r = 0; r < side; ++r) rows += std::string(r ? ",\n" : "") + "\"" + std::string(side, '0') + "\"";
    return "{\"floor\": {\"rows\": [" + rows +
           "]},\n"
           "\"checkpoints\": [{\"tiles\": [\"0,0\", \"1,0\", \"2,0\"]}]}\n";
}

void RunIdleFrame(benchmark::State& state, int side) {
    Log::SetEcho(false);
    std::string error;
    const std::filesystem::path content = LocateContentFolder("", error);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("trio-idle-" + std::to_string(getpid()) + "-" + std::to_string(side) + ".json");
    std::ofstream(file) << FlatLevel(side);
    {
        Engine engine;
        Screen::SetHeadless(1280, 720, 96);
        if (content.empty() || !LoadGameContent(content, error)) state.SkipWithError(error.c_str());
        const std::string name = engine.System<LevelRegistry>().AddFile(file);
        CreateGlobalServices();
        if (!engine.scenes().LoadNow(name)) state.SkipWithError(engine.scenes().lastError().c_str());
        // Past the entry: the characters have arrived and the camera has settled.
        for (int i = 0; i < 600; ++i) engine.Step(kFrame);
        for (auto _ : state) engine.Step(kFrame);
        state.counters["objects"] = static_cast<double>(engine.objectCount());
        Screen::ResetHeadless();
    }
    std::filesystem::remove(file);
    Log::SetEcho(true);
}

void BM_IdleFrame900(benchmark::State& state) {
    RunIdleFrame(state, 30);
}
BENCHMARK(BM_IdleFrame900)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame4900(benchmark::State& state) {
    RunIdleFrame(state, 70);
}
BENCHMARK(BM_IdleFrame4900)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
