// Repainting the tinted objects of the first level from the characters'
// profiles: every one (as the colour-blind page does each frame), and a frame
// in which nothing changes (as most frames are), one repaint per iteration.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "content/GameContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"
#include "services/ColorManager.h"

namespace trio {
namespace {

// The first level, played past its first seconds (when the repainting of
// every tint stops), with its settings in a temporary data folder.
class FirstLevel {
  public:
    FirstLevel() {
        Log::SetEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "trio-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        DataFolder::Choose(DataFolder(folder_));
        PlayerPrefs::Open(DataFolder::Current());
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        if (LoadGameContent(TRIO_CONTENT_DIR, error)) {
            CreateGlobalServices();
            loaded = engine.scenes().LoadNow("Level1_1");
        }
        for (int i = 0; loaded && i < 240; ++i) engine.Step(1.0 / 60);
    }
    ~FirstLevel() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    Engine engine;
    bool loaded = false;

  private:
    std::filesystem::path folder_;
};

void BM_RepaintEveryTint(benchmark::State& state) {
    FirstLevel level;
    ColorManager* colors = ColorManager::Instance();
    if (!level.loaded || !colors) return state.SkipWithError("the first level did not load");
    for (auto _ : state) colors->UpdateVertexColors(true);
    state.counters["tints"] = static_cast<double>(colors->ChangeColorItems.size());
}
BENCHMARK(BM_RepaintEveryTint)->Unit(benchmark::kMicrosecond);

void BM_RepaintNothingChanging(benchmark::State& state) {
    FirstLevel level;
    ColorManager* colors = ColorManager::Instance();
    if (!level.loaded || !colors) return state.SkipWithError("the first level did not load");
    for (auto _ : state) colors->UpdateVertexColors(false);
}
BENCHMARK(BM_RepaintNothingChanging)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace trio
