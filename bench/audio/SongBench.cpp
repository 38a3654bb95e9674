// A level's song from the game's bank: how long it takes to be heard, and the
// cost of rendering it whole at once, as songs were before they rendered as
// they play.
#include <benchmark/benchmark.h>

#include <memory>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace trio {
namespace {

constexpr const char* kSong = "event:/Music/World1_4";
constexpr double kFrame = 1.0 / 60;

// From the start of the first level's song to its first 60 Hz frame mixed:
// the instance made and started, the first notes of each of its layers
// rendered, one frame of every layer mixed.
void BM_SongStart(benchmark::State& state) {
    Log::SetEcho(false);
    AudioSystem audio;
    audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json");
    for (auto _ : state) {
        EventInstance song = audio.CreateInstance(kSong);
        song.SetParameter("Layer", 0);
        song.SetParameter("Solve", 0);
        song.Start();
        audio.Advance(kFrame);
        state.PauseTiming();
        // Stopped and freed: the next start renders its layers afresh.
        song.Stop(StopMode::Immediate);
        song.Release();
        audio.Advance(kFrame);
        state.ResumeTiming();
    }
    state.counters["voices"] = audio.voiceCount();
}
BENCHMARK(BM_SongStart)->Unit(benchmark::kMillisecond);

// For reference: every layer the song starts with, rendered whole.
void BM_SongRenderWhole(benchmark::State& state) {
    Log::SetEcho(false);
    SoundBank bank;
    ContentProblems problems(TRIO_CONTENT_DIR "/audio/bank.json");
    bank.Load(TRIO_CONTENT_DIR "/audio/bank.json", problems);
    std::set<SoundSource*> sources;
    for (const LayerDesc& layer : bank.events.at(kSong)->layers)
        if (layer.trigger < 0)
            for (const std::shared_ptr<SoundSource>& source : layer.sounds) sources.insert(source.get());
    for (auto _ : state) {
        for (SoundSource* source : sources) {
            std::shared_ptr<Sound> sound = source->Get();
            sound->Prepare(sound->samples.size());
            benchmark::DoNotOptimize(sound->samples.data());
        }
    }
    state.counters["layers"] = static_cast<double>(sources.size());
}
BENCHMARK(BM_SongRenderWhole)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trio
