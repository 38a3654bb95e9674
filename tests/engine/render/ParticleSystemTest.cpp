// Particle systems: emission by rate and switch, lifetimes on the game clock,
// colour over lifetime and the emitter shape.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Drives a particle system through the fields a game sets and checks the particles it hands back
// after a stretch of simulated time. Make gives most tests a plain emitter; a test then changes a
// few settings, calls Run and reads the count, positions or colours. The burst and seed tests
// build their own systems, because their settings must be in place before the object wakes.
// Construction scopes hold that waking back, so a scope must close before anything is emitted.
class ParticleSystemTest : public EngineTest {
  protected:
    // The object wakes when build goes out of scope at the return, with rate and lifetime already
    // set. A lifetime of 100 s outlasts the runs that keep it, so the count equals what was
    // emitted: 10 per second for 1 s gives 10.
    ParticleSystem& Make() {
        Engine::Construction build(engine);
        auto& p = GameObject::Create("Dust").AddComponent<ParticleSystem>();
        p.rateOverTime = 10;
        p.startLifetime = 100;
        return p;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateWhileEmissionIsOn) {
    ParticleSystem& dust = Make();
    Run(1.0);
    EXPECT_EQ(dust.particleCount(), 10);
    // The switch stops new particles but leaves the ten already out, so the count holds instead of
    // falling.
    dust.emissionEnabled = false;
    Run(1.0);
    EXPECT_EQ(dust.particleCount(), 10);
    dust.emissionEnabled = true;
    dust.rateOverTime = 0;  // a laser platform that opens
    Run(1.0);
    EXPECT_EQ(dust.particleCount(), 10);
    // A negative rate counts as none: it neither emits nor takes particles away.
    dust.rateOverTime = -5;
    Run(1.0);
    EXPECT_EQ(dust.particleCount(), 10);
}

TEST_F(ParticleSystemTest, ParticlesAgeOnTheGameClockAndDie) {
    ParticleSystem& dust = Make();
    dust.startLifetime = 0.5f;
    Run(1.0);
    // At 10 per second and 0.5 s of life about 5 are alive; 4 to 6 leaves room for one being born
    // or dying right at the edge.
    EXPECT_LE(dust.particleCount(), 6) << "only the last half second's particles live";
    EXPECT_GE(dust.particleCount(), 4);
    // Run goes on stepping at scale 0, but the game clock stands still, so particles neither move
    // nor age.
    Time::SetTimeScale(0);
    int held = dust.particleCount();
    glm::vec3 where = dust.particles().front().position;
    Run(2.0);
    EXPECT_EQ(dust.particleCount(), held) << "a paused game holds its particles";
    EXPECT_EQ(dust.particles().front().position, where);
    Time::SetTimeScale(1);
    // Nothing replaces the particles that die after Stop, and 1 s is twice their lifetime. The
    // scale must be back at 1 first, or they would never age.
    dust.Stop();
    Run(1.0);
    EXPECT_EQ(dust.particleCount(), 0);
    EXPECT_FALSE(dust.isPlaying());
}

TEST_F(ParticleSystemTest, ConstantColourOverLifetimeTintsEveryParticle) {
    ParticleSystem& sparkle = Make();
    sparkle.startColor = {1, 1, 1, 0.5f};
    Run(0.5);
    ASSERT_GT(sparkle.particleCount(), 0);
    EXPECT_EQ(sparkle.ColorOf(sparkle.particles().front()), (Color{1, 1, 1, 0.5f}));
    // The two colours multiply, so alpha stays 0.5 x 1 = 0.5. No Run follows, so particles already
    // out take the tint as well.
    sparkle.SetColorOverLifetime({0.2f, 0.4f, 0.6f, 1});
    EXPECT_TRUE(sparkle.colorOverLifetimeEnabled);
    for (const Particle& p : sparkle.particles())
        EXPECT_EQ(sparkle.ColorOf(p), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
}

TEST_F(ParticleSystemTest, LineShapeSpreadsParticlesOverItsLength) {
    ParticleSystem& dust = Make();
    // Without speed a particle stays where it was emitted, so its position shows the shape alone.
    dust.startSpeed = 0;
    // 600 per second for 0.5 s gives about 300 particles, enough for the outermost to pass 1.8 on
    // a line that runs from -2 to 2 along z.
    dust.rateOverTime = 600;
    dust.shape.type = ParticleShapeType::Line;
    dust.shape.length = 4;
    Run(0.5);
    float lo = 1e9f, hi = -1e9f;
    for (const Particle& p : dust.particles()) {
        EXPECT_EQ(p.position.x, 0);
        lo = std::min(lo, p.position.z);
        hi = std::max(hi, p.position.z);
    }
    EXPECT_GE(lo, -2);
    EXPECT_LE(hi, 2);
    EXPECT_LT(lo, -1.8f);
    EXPECT_GT(hi, 1.8f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    ParticleSystem& dust = Make();
    dust.startSpeed = 0;
    dust.simulationSpace = ParticleSpace::World;
    dust.gameObject().SetPosition({5, 0, 0});
    Run(0.2);
    ASSERT_GT(dust.particleCount(), 0);
    // The object moves after emission; a world-space particle must keep x = 5 and not follow to
    // -5.
    dust.gameObject().SetPosition({-5, 0, 0});
    EXPECT_EQ(dust.WorldPosition(dust.particles().front()).x, 5);
}

TEST_F(ParticleSystemTest, BurstOnPlayAndEndOfANonLoopingSystem) {
    ParticleSystem* burst = nullptr;
    {
        Engine::Construction build(engine);
        burst = &GameObject::Create("Sparkle").AddComponent<ParticleSystem>();
        burst->looping = false;
        burst->duration = 0.5f;
        burst->rateOverTime = 0;
        burst->burstCount = 12;
        burst->startLifetime = 1;
        EXPECT_EQ(burst->particleCount(), 0) << "not before the object wakes";
    }
    // The burst comes as the scope closes and the object wakes, with no Run between; at rate 0 all
    // 12 are the burst's.
    EXPECT_EQ(burst->particleCount(), 12);
    EXPECT_TRUE(burst->isPlaying());
    Run(0.5);
    EXPECT_EQ(burst->particleCount(), 12);
    // The 0.5 s duration is over while the particles are halfway through their 1 s of life:
    // emitting has ended, the particles remain.
    EXPECT_FALSE(burst->isEmitting());
    Run(0.6);
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_FALSE(burst->isPlaying());
    // Enabling the object again plays it again.
    burst->gameObject().SetActive(false);
    burst->gameObject().SetActive(true);
    EXPECT_EQ(burst->particleCount(), 12);
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    auto positions = [this] {
        Engine::Construction build(engine);
        auto& p = GameObject::Create("P").AddComponent<ParticleSystem>();
        p.shape.type = ParticleShapeType::Sphere;
        p.randomSeed = 7;
        return &p;
    };
    ParticleSystem* a = positions();
    ParticleSystem* b = positions();
    Run(0.5);
    // Must hold before the loop, which indexes b's particles by a's count.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<size_t>(i)].position,
                  b->particles()[static_cast<size_t>(i)].position);
}

TEST_F(ParticleSystemTest, CopiesCarryTheEmitterSettings) {
    ParticleSystem& dust = Make();
    dust.shape.type = ParticleShapeType::Line;
    dust.shape.length = 3;
    dust.SetColorOverLifetime({1, 0, 0, 1});
    dust.emissionEnabled = false;
    auto* copy = Instantiate(dust.gameObject()).GetComponent<ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shape.type, ParticleShapeType::Line);
    EXPECT_EQ(copy->shape.length, 3);
    EXPECT_TRUE(copy->colorOverLifetimeEnabled);
    EXPECT_FALSE(copy->emissionEnabled);
    EXPECT_EQ(copy->rateOverTime, 10);
}

}  // namespace
}  // namespace trio::test
