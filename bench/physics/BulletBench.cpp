// The same probes against Bullet's collision world (dynamic AABB tree broad
// phase), for comparison with BM_RaycastShort.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "LevelScene.h"

namespace trio {
namespace {

// Fills a Bullet collision world with one static-pose object per box centre of the shared scene,
// then times closest-hit ray tests against it, one probe per iteration. Construction and the probe
// list stay outside the timed loop. The world holds only raw pointers to the objects and their
// common shape, so both must outlive their registration.
struct BulletLevel {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Half extents: 0.5 each way gives the 1 x 1 x 1 box.
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<bench::Probe> probes = bench::Probes();
    static constexpr int kTiles = 1 << 1;

    BulletLevel() {
        for (const glm::vec3& at : bench::Boxes()) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&box);
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(at.x, at.y, at.z));
            o->setWorldTransform(t);
            world.addCollisionObject(o.get(), kTiles, btBroadphaseProxy::AllFilter);
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
    ~BulletLevel() {
        // Members die in reverse order, objects before world, so each is unregistered while both
        // still exist.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BM_BulletRaycastShort(benchmark::State& state) {
    BulletLevel level;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const bench::Probe& p = level.probes[i];
        // Bullet takes end points: from (0, 0.75, 0) along +z for length 1, the ray ends at (0,
        // 0.75, 1).
        glm::vec3 end = p.origin + p.direction * p.length;
        btVector3 from(p.origin.x, p.origin.y, p.origin.z), to(end.x, end.y, end.z);
        // Made anew for each cast, since it keeps the closest fraction found so far.
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        result.m_collisionFilterMask = BulletLevel::kTiles;
        level.world.rayTest(from, to, result);
        hits += result.hasHit();
        benchmark::DoNotOptimize(result.m_hitPointWorld);
        if (++i == level.probes.size()) i = 0;
    }
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRaycastShort);

}  // namespace
}  // namespace trio
