// ParticleController: a particle effect that belongs to some sections of a
// level, emitting from one checkpoint until another is reached.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class ParticleSystem;

// With c the game's current checkpoint: nothing before c reaches start, then
// emitting, until c reaches end; then the emission stops and the object is
// disabled once the last particles have died out. Entered past end (a level
// resumed at a later checkpoint) the object is disabled at once. start and
// end are ActiveDuration's two values rounded, halves to even.
class ParticleController : public Component {
  public:
    glm::vec2 ActiveDuration{0, 0};
    int start = 0;
    int end = 0;
    bool started = false;
    bool ended = false;
    Ref<ParticleSystem> particles;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    // On: started and emitting. Off: ended, not emitting, and the object
    // disabled a while later.
    void EnableParticles(bool on);

  private:
    Sequence Deactivate(float time);
    void SetEmission(bool on);
};

}  // namespace trio
