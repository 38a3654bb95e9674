// Lever: a tile option that a character pulls by stepping onto it, and
// LeverControlled, the objects, links and animations a lever (or a combined
// button event) switches.
#pragma once

#include <string>
#include <vector>

#include "board/Waypoint.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class CapsuleCollider;
class Checkpoint;
class LeverControlled;

// A lever tile. While it is not activated, stepping onto it counts as stepping
// up. Pulled once; only undoing the move that pulled it (ResetLever) returns it.
class Lever : public Waypoint {
  public:
    Ref<CapsuleCollider> capCol;
    std::vector<Ref<LeverControlled>> leverControlled;
    std::string soundEffect;
    Ref<Checkpoint> myCheckpoint;
    bool RestorePointReset = false;

    // The tile step, then joins myCheckpoint's levers and becomes the lever of
    // everything it controls. Without myCheckpoint it logs a line and joins no list.
    void Awake() override;
    void Describe(Fields& f) override;

    // Pulls the lever (callers pass true); nothing when it is pulled already.
    // Within 0.5 s of the level loading it jumps to its end without sound or camera move.
    void ActivateTile(bool activate) override;
    // Un-pulls it: the collider comes back and everything it controls switches
    // off after 0.15 of its delays.
    void ResetLever();
};

// One animation a LeverControlled drives through "Activate".
struct ControlledAnimator {
    Ref<Animator> animator;
    float delay = 1.5f;
    std::string soundEffect;

    void Describe(Fields& f);
};

// What a lever switches: objects shown, links opened, animations played, each
// after its delay. Switching off waits 0.15 of the delays.
class LeverControlled : public Component {
  public:
    Ref<Lever> myLever;
    std::vector<Ref<GameObject>> enableObjects;
    std::vector<Ref<Waypoint>> enableLinks;
    float enableDelay = 0;
    std::vector<ControlledAnimator> controlledAnimators;

    void Describe(Fields& f) override;

    // Switches everything on or off, each entry in a sequence of its own;
    // immediate skips the waits and jumps animations to their end. A change
    // whose wait ends after the lever has changed again is dropped.
    void Activate(bool immediate, bool on);

  private:
    Sequence SwitchObject(Ref<GameObject> target, bool immediate, bool on);
    Sequence SwitchLink(Ref<Waypoint> link, bool immediate, bool on);
    Sequence SwitchAnimator(ControlledAnimator entry, bool immediate, bool on);
    // No lever, or the lever still stands as `on` asks.
    bool StillWanted(bool on) const;
};

// Names the lever types for content: Lever, LeverControlled.
void RegisterLeverComponents();

}  // namespace trio
