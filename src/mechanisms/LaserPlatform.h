// LaserPlatform: a tile that exists for one character and opens while that
// character is the selected one.
#pragma once

#include "board/Waypoint.h"
#include "engine/core/Ref.h"

namespace trio {

class Checkpoint;
class ParticleSystem;

// A tile option whose tile record's playerSpecificTile names the character it
// serves. It joins its checkpoint's list when it starts; that character opens
// the checkpoint's platforms when selected and closes them when deselected.
class LaserPlatform : public Waypoint {
  public:
    Ref<Checkpoint> myCheckpoint;
    // The object the platform is placed under at start (none: it stays where it is).
    Ref<GameObject> master;
    // Sparkles shown while the platform is closed.
    Ref<ParticleSystem> particles;

    // Joins myCheckpoint's laserPlatforms when created, so that the party's
    // first selection finds it. Without myCheckpoint it logs a line and joins no list.
    void Awake() override;
    // Moves its first child to the scene root and itself under master, both
    // keeping their world poses.
    void Start() override;
    void Describe(Fields& f) override;

    // Opens (true) or closes the platform: activated, the animation parameter
    // "Open", and the particles' emission (none while open, 5 a second closed).
    void ActivateTile(bool activate) override;
};

}  // namespace trio
