/*
 * Spawns particles from a shape, moves and ages them each step, and drops them when their lifetime
 * is over. Play() resets the clock and emits the burst; after that Advance() drives everything,
 * turning the rate into whole particles that go through Emit() to Spawn(). Positions and
 * velocities stay in the simulation space chosen at spawning, so gravity and WorldPosition()
 * convert according to the same setting.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace trio {

void ParticleShape::Describe(Fields& f) {
    f("type", type)("position", position)("radius", radius)("size", size)("length", length);
}

void ParticleSystem::SetColorOverLifetime(const Color& color) {
    colorOverLifetimeEnabled = true;
    colorOverLifetime = Gradient::Solid(color);
}

void ParticleSystem::Awake() {
    // Play() does not reseed: a system stopped and played again carries on with the random
    // sequence.
    random_.seed(randomSeed);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    Stop(true);
}

void ParticleSystem::Play() {
    // A second call while playing neither restarts the clock nor repeats the burst.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    pending_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && emissionEnabled && (looping || time_ < duration);
}

void ParticleSystem::Emit(int count) {
    // Particles beyond maxParticles are dropped, not owed for later; a count of zero or less emits
    // nothing.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) Spawn();
}

// In the range 0 to just below 1: 24 bits fit a float exactly, so the largest value, 16777215 /
// 16777216, does not round up to 1.
float ParticleSystem::Random01() {
    // 24 bits of the generator, the same mapping on every platform.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

// Draws points in the cube from -1 to 1 and retries those outside the unit sphere, which keeps the
// spread even through the volume; about half the draws are accepted.
glm::vec3 ParticleSystem::RandomInSphere() {
    for (;;) {
        glm::vec3 p{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        if (glm::dot(p, p) <= 1) return p;
    }
}

void ParticleSystem::Spawn() {
    Particle p;
    // A zero startDirection falls back to up, since normalizing a zero vector would give NaN.
    glm::vec3 direction =
        glm::length(startDirection) > 0 ? glm::normalize(startDirection) : glm::vec3(0, 1, 0);
    switch (shape.type) {
        case ParticleShapeType::Point:
            p.position = shape.position;
            break;
        case ParticleShapeType::Sphere: {
            glm::vec3 offset = RandomInSphere();
            p.position = shape.position + offset * shape.radius;
            if (glm::length(offset) > 0) direction = glm::normalize(offset);
            break;
        }
        case ParticleShapeType::Box:
            p.position = shape.position +
                         glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * shape.size;
            break;
        case ParticleShapeType::Line:
            p.position = shape.position + glm::vec3(0, 0, (Random01() - 0.5f) * shape.length);
            break;
    }
    if (directionRandomness > 0) {
        glm::vec3 random = RandomInSphere();
        // A linear blend: at 0.25 the result is three quarters direction and one quarter random.
        // It is normalized afterwards so that startSpeed alone sets the speed.
        glm::vec3 mixed = direction + (random - direction) * std::clamp(directionRandomness, 0.0f, 1.0f);
        if (glm::length(mixed) > 0) direction = glm::normalize(mixed);
    }
    p.velocity = direction * startSpeed;
    // World particles are converted once, here, and so do not follow the emitter when it moves
    // later.
    if (simulationSpace == ParticleSpace::World) {
        p.position = gameObject().TransformPoint(p.position);
        p.velocity = gameObject().TransformDirection(p.velocity);
    }
    p.lifetime = std::max(startLifetime, 0.0f);
    p.size = startSize;
    p.startColor = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    glm::vec3 gravity{0, -9.81f * gravityModifier, 0};
    // Local particles live in the emitter's space, so world down is turned into that space to keep
    // them falling downwards when the emitter is rotated.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0)
        gravity = gameObject().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so a particle at rest already moves in its first step:
        // with gravityModifier 1 and dt 0.1, velocity becomes -0.981 and the position drops by
        // 0.0981.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees their places under
    // maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    // Read before time_ advances, so the step that crosses the duration still emits for its whole
    // dt.
    bool emitting = isEmitting();
    time_ += dt;
    if (emitting) {
        // The fraction carries over between steps: at rate 10 and dt 0.04, pending_ goes 0.4, 0.8,
        // 1.2, then one particle is emitted and 0.2 stays.
        pending_ += std::max(rateOverTime, 0.0f) * dt;
        int due = static_cast<int>(pending_);
        pending_ -= static_cast<float>(due);
        Emit(due);
    }
    // A system that does not loop ends once its duration is over and its last particle is gone.
    if (!looping && time_ >= duration && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    if (!colorOverLifetimeEnabled) return particle.startColor;
    // A lifetime of 0 counts as fully aged, avoiding a division by zero.
    float t = particle.lifetime > 0 ? particle.age / particle.lifetime : 1.0f;
    Color over = colorOverLifetime.Evaluate(t);
    const Color& s = particle.startColor;
    return {s.r * over.r, s.g * over.g, s.b * over.b, s.a * over.a};
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return simulationSpace == ParticleSpace::World ? particle.position
                                                   : gameObject().TransformPoint(particle.position);
}

void ParticleSystem::Describe(Fields& f) {
    Renderer::Describe(f);
    f("playOnAwake", playOnAwake)("looping", looping)("duration", duration)("maxParticles", maxParticles);
    f("simulationSpace", simulationSpace)("startLifetime", startLifetime)("startSpeed", startSpeed);
    f("startSize", startSize)("startColor", startColor)("gravityModifier", gravityModifier);
    f("startDirection", startDirection)("directionRandomness", directionRandomness);
    f("emissionEnabled", emissionEnabled)("rateOverTime", rateOverTime)("burstCount", burstCount);
    f("shape", shape)("colorOverLifetimeEnabled", colorOverLifetimeEnabled);
    f("colorOverLifetime", colorOverLifetime)("randomSeed", randomSeed);
}

}  // namespace trio
