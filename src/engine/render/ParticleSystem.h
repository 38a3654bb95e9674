// Particle systems: an emitter (rate over time, bursts, a simple shape), the
// particles it keeps alive, and their colour over lifetime, simulated on the
// game clock so a paused game holds its sparkles and dust still.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Curve.h"
#include "engine/render/MeshRenderer.h"

namespace trio {

enum class ParticleShapeType { Point, Sphere, Box, Line };
enum class ParticleSpace { Local, World };

template <>
struct EnumNames<ParticleShapeType> {
    static constexpr std::pair<ParticleShapeType, std::string_view> entries[] = {
        {ParticleShapeType::Point, "Point"},
        {ParticleShapeType::Sphere, "Sphere"},
        {ParticleShapeType::Box, "Box"},
        {ParticleShapeType::Line, "Line"}};
};
template <>
struct EnumNames<ParticleSpace> {
    static constexpr std::pair<ParticleSpace, std::string_view> entries[] = {{ParticleSpace::Local, "Local"},
                                                                             {ParticleSpace::World, "World"}};
};

// Where new particles start, in the emitter's space around `position`:
// Sphere within `radius` (moving outwards), Box within `size`, Line along the
// local z axis over `length` centred on `position`, Point at `position`.
struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Point;
    glm::vec3 position{0};
    float radius = 0.5f;
    glm::vec3 size{1, 1, 1};
    float length = 1;

    void Describe(Fields& f);
};

struct Particle {
    glm::vec3 position{0};  // in the system's simulation space
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color startColor;
};

// Designer fields are public, as the game changes them at run time (an
// emission switch, a rate, a shape length, a constant colour).
class ParticleSystem : public Renderer {
  public:
    RendererKind kind() const override { return RendererKind::Particles; }

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;  // seconds of emission for a system that does not loop
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    float startLifetime = 2;
    float startSpeed = 1;
    float startSize = 0.1f;
    Color startColor;
    float gravityModifier = 0;
    // The direction particles leave a Point, Box or Line shape (a Sphere sends
    // them outwards); randomness 0..1 blends toward a random direction.
    glm::vec3 startDirection{0, 1, 0};
    float directionRandomness = 0;

    bool emissionEnabled = true;
    float rateOverTime = 10;  // particles per second; below 0 counts as 0
    int burstCount = 0;       // particles emitted at once when the system starts playing

    ParticleShape shape;

    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime = Gradient::Solid(Color::White());

    uint32_t randomSeed = 1;  // the same seed replays the same particles

    // One colour over the whole lifetime; also switches colour over lifetime on.
    void SetColorOverLifetime(const Color& color);

    // Starts emitting (with the burst); particles already alive stay.
    void Play();
    // Stops emitting; live particles play out. With clear, they go at once.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits count particles now, whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, emission on and within the duration (or looping).
    bool isEmitting() const;
    float time() const { return time_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // A live particle's colour: its start colour times the colour over lifetime at its age.
    Color ColorOf(const Particle& particle) const;
    // A live particle's position in world space.
    glm::vec3 WorldPosition(const Particle& particle) const;

    void Awake() override;
    // Plays when playOnAwake; disabling stops the system and clears its particles.
    void OnEnable() override;
    void OnDisable() override;
    void Advance(float dt) override;
    bool AnimatesOnItsOwn() const override { return true; }
    void Describe(Fields& f) override;

  private:
    float Random01();
    glm::vec3 RandomInSphere();
    void Spawn();

    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    bool playing_ = false;
    float time_ = 0;
    float pending_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace trio
