// The mixer's cost: many voices at once, as in a busy moment of play.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace trio {
namespace {

// 32 looping voices: half at their own rate, half pitched by a parameter (the
// interpolating path), a third of them placed in the world, spread over three buses.
void StartVoices(AudioSystem& audio, int count) {
    Json bank = Json::parse(R"({
      "buses": {"bus:/Master": {}, "bus:/Master/SFX": {}, "bus:/Master/Music": {}},
      "sounds": {"hum": {"type": "tone", "frequency": 220, "duration": 1.3},
                 "buzz": {"type": "noise", "color": "pink", "duration": 0.7}},
      "events": {}
    })");
    for (int i = 0; i < count; ++i) {
        Json e = {{"bus", i % 3 == 0 ? "bus:/Master/Music" : "bus:/Master/SFX"},
                  {"loop", true},
                  {"positional", i % 3 == 1},
                  {"parameters", {{"Pitch", {{"min", 0}, {"max", 1}}}}},
                  {"rate", {{"parameter", "Pitch"}, {"points", {{0, 1}, {1, 2}}}}},
                  {"layers", {{{"sounds", i % 2 ? "hum" : "buzz"}}}}};
        bank["events"]["event:/Voice" + std::to_string(i)] = e;
    }
    audio.LoadBank(bank, "bench bank");
    for (int i = 0; i < count; ++i) {
        EventInstance e = audio.CreateInstance("event:/Voice" + std::to_string(i));
        e.SetParameter("Pitch", i % 4 < 2 ? 0.0f : 0.1f * static_cast<float>(i % 10));
        e.SetPosition({static_cast<float>(i % 7) - 3, 0, 5});
        e.Start();
        e.Release();
    }
}

// One second of audio from 32 simultaneous voices.
void BM_Mix32Voices1s(benchmark::State& state) {
    Log::SetEcho(false);
    AudioSystem audio;
    StartVoices(audio, 32);
    std::vector<float> out(kSampleRate * 2);
    for (auto _ : state) {
        audio.Render(out.data(), kSampleRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = audio.voiceCount();
}
BENCHMARK(BM_Mix32Voices1s)->Unit(benchmark::kMillisecond);

// One frame at 60 Hz, as the engine steps it: 800 frames in blocks.
void BM_Mix32VoicesFrame(benchmark::State& state) {
    Log::SetEcho(false);
    AudioSystem audio;
    StartVoices(audio, 32);
    for (auto _ : state) audio.Advance(1.0 / 60);
}
BENCHMARK(BM_Mix32VoicesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
