// The frame loop's own cost: updates and sequence resumes.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace trio {
namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

// One frame of 2,000 objects, each with one trivial Update component.
void BM_FrameUpdate2000(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 2000; ++i) GameObject::Create("spinner").AddComponent<Spinner>();
    engine.Step(1.0 / 60);
    for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(BM_FrameUpdate2000)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
    Sequence Loop() {
        while (true) co_await NextFrame();
    }
};

// Resuming 10,000 waiting sequences in one frame.
void BM_ResumeSequences10000(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        auto& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
        for (int j = 0; j < 100; ++j) waiter.StartSequence(waiter.Loop());
    }
    for (auto _ : state) {
        engine.clock().Advance(1.0 / 60);
        engine.sequences().ResumeReady();
    }
}
BENCHMARK(BM_ResumeSequences10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
