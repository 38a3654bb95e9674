// Save-file load and save for three worlds of twelve levels, to a data folder, one operation per
// iteration. The folder is a fresh one under the system's temporary folder, or under $TRIO_BENCH_DIR
// (to measure another file system).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/store/SaveFile.h"

namespace trio {
namespace {

SavedData ThreeWorldsOfTwelve() {
    SavedData data;
    data.LastLevelOpened = 5;
    data.LastWorldOpened = 2;
    data.TimePlayed = 5400.5f;
    for (int w = 0; w < 3; ++w) {
        SavedWorldData world;
        for (int l = 0; l < 12; ++l)
            world.LevelList.push_back(SavedLevelData{l < 8, 4, std::vector<bool>{true, false, true},
                                                     std::vector<float>{12.5f, 30.25f, 8.0f, 41.75f},
                                                     std::vector<std::int32_t>{7, 12, 5, 20},
                                                     std::vector<std::int32_t>{0, 1, 0, 2}});
        data.WorldList.push_back(world);
    }
    return data;
}

// A temporary data folder for one benchmark, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("TRIO_BENCH_DIR");
        std::filesystem::path root =
            base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = (root / "trio-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = DataFolder(pattern);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder_.root(), ec);
    }
    const DataFolder& folder() const { return folder_; }

  private:
    DataFolder folder_;
};

void BM_SaveLoad(benchmark::State& state) {
    BenchFolder temp;
    SavedData data = ThreeWorldsOfTwelve();
    if (!SaveFile::Save(temp.folder(), data)) state.SkipWithError("could not write the save file");
    for (auto _ : state) {
        SaveFile::LoadResult loaded = SaveFile::Load(temp.folder());
        benchmark::DoNotOptimize(loaded);
        if (loaded.state != SaveFile::State::Loaded) state.SkipWithError("the save file did not load");
    }
    state.counters["bytes"] = static_cast<double>(SerializeSavedData(data).size());
}
BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMicrosecond);

void BM_SaveWrite(benchmark::State& state) {
    BenchFolder temp;
    SavedData data = ThreeWorldsOfTwelve();
    for (auto _ : state)
        if (!SaveFile::Save(temp.folder(), data)) state.SkipWithError("could not write the save file");
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

// The parts without the file system: bytes to records, and records to bytes.
void BM_SaveParse(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = SerializeSavedData(ThreeWorldsOfTwelve());
    for (auto _ : state) benchmark::DoNotOptimize(ParseSavedData(bytes));
}
BENCHMARK(BM_SaveParse)->Unit(benchmark::kMicrosecond);

void BM_SaveSerialize(benchmark::State& state) {
    SavedData data = ThreeWorldsOfTwelve();
    for (auto _ : state) benchmark::DoNotOptimize(SerializeSavedData(data));
}
BENCHMARK(BM_SaveSerialize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
