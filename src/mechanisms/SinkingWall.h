// SinkingWall: a wall that a lever, a combined button event or a moveable
// button lowers into the floor through its animation, and raises again.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Collider;

// How far down a sinking wall stands in an animation state, 0 up to 1 down:
// "Idle" is up, "Activate" goes down, "Activated" is down and "Deactivate"
// comes back up (the states of the "Mechanism" controller and its parameter
// "Activate"). Any other state counts as up.
float WallLowered(const AnimatorStateInfo& state);

// The wall follows the animator on its object ("Activate" on lowers it): its
// collider blocks while it stands more than half way up. Up or down at rest,
// it sleeps until its animator is told otherwise.
class SinkingWall : public Component {
  public:
    Ref<Animator> animator;
    Ref<Collider> blocker;

    // Takes the animator and the collider of its object unless content set them.
    void Awake() override;
    // Once the animation has advanced: the collider on or off.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // 0 up to 1 down, as the animation stands now.
    float Lowered() const;
    bool Blocking() const { return Lowered() < 0.5f; }

  private:
    // Standing up ("Idle") or down ("Activated"), not blending.
    bool AtRest() const;
};

// Names the type for content: SinkingWall.
void RegisterSinkingWallComponents();

}  // namespace trio
