// Ray casts on a level of 1,000 unit boxes: the short probes of the path search,
// every hit along them, long camera rays, and the cost of a move before a cast.
#include <benchmark/benchmark.h>

#include "LevelScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace trio {
namespace {

struct Level {
    Engine engine;
    std::vector<bench::Probe> probes = bench::Probes();
    std::vector<GameObject*> objects;
    LayerMask tiles = Layers::MaskOf(1);

    Level() {
        for (const glm::vec3& at : bench::Boxes()) {
            GameObject& o = GameObject::Create("tile");
            o.SetPosition(at);
            o.SetLayer(1);
            o.AddComponent<BoxCollider>();
            objects.push_back(&o);
        }
        engine.Step(1.0 / 60);
    }
};

// One short probe (length 1 or 0.4) per iteration, cycling through the probes
// of every column.
void BM_RaycastShort(benchmark::State& state) {
    Level level;
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const bench::Probe& p = level.probes[i];
        hits += Physics::Raycast(p.origin, p.direction, hit, p.length, level.tiles);
        benchmark::DoNotOptimize(hit);
        if (++i == level.probes.size()) i = 0;
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastShort);

void BM_RaycastAllShort(benchmark::State& state) {
    Level level;
    size_t i = 0;
    for (auto _ : state) {
        const bench::Probe& p = level.probes[i];
        benchmark::DoNotOptimize(Physics::RaycastAll(p.origin, p.direction, p.length, level.tiles));
        if (++i == level.probes.size()) i = 0;
    }
}
BENCHMARK(BM_RaycastAllShort);

// Camera rays of length 300 looking down on the level from above and aside.
void BM_RaycastCamera(benchmark::State& state) {
    Level level;
    std::vector<glm::vec3> targets;
    for (int x = 0; x < bench::kSide; x += 3)
        for (int z = 0; z < bench::kSide; z += 3) targets.emplace_back(x, 2, z);
    glm::vec3 eye(-15, 30, -15);
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast(eye, targets[i] - eye, hit, 300, Layers::kAll));
        if (++i == targets.size()) i = 0;
    }
}
BENCHMARK(BM_RaycastCamera);

// One box moves, then a short probe: the cast reads the moved pose first.
void BM_MoveThenRaycastShort(benchmark::State& state) {
    Level level;
    GameObject& moving = *level.objects.front();
    size_t i = 0;
    float y = 0;
    RaycastHit hit;
    for (auto _ : state) {
        y = y > 0 ? 0 : 0.01f;
        moving.SetPosition({0, y, 0});
        const bench::Probe& p = level.probes[i];
        benchmark::DoNotOptimize(Physics::Raycast(p.origin, p.direction, hit, p.length, level.tiles));
        if (++i == level.probes.size()) i = 0;
    }
}
BENCHMARK(BM_MoveThenRaycastShort);

// The physics step of a frame in which nothing moved and no trigger exists.
void BM_PhysicsStepStill(benchmark::State& state) {
    Level level;
    PhysicsWorld& world = level.engine.System<PhysicsWorld>();
    for (auto _ : state) world.Step(FramePhase::Physics);
}
BENCHMARK(BM_PhysicsStepStill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
