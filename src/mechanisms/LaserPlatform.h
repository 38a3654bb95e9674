// LaserPlatform: a tile that exists for one character and opens while that
// character is the selected one; LaserBridge: the running beam of a laser-bridge tile.
#pragma once

#include <vector>

#include "board/Waypoint.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class ChangeVertexColors;
class Checkpoint;
class LineRenderer;
class ParticleSystem;

// A tile option whose tile record's playerSpecificTile names the character it
// serves. It joins its checkpoint's list when it wakes; that character opens
// the checkpoint's platforms when selected and closes them when deselected.
class LaserPlatform : public Waypoint {
  public:
    // The colourers of the platform's parts: each takes the platform's character.
    std::vector<Ref<ChangeVertexColors>> changeVertexColors;
    // The line drawn round the platform, in its character's colour.
    Ref<LineRenderer> rend;
    Ref<Checkpoint> myCheckpoint;
    // The object the platform is placed under at start (none: it stays where it is).
    Ref<GameObject> master;
    // Sparkles shown while the platform is closed.
    Ref<ParticleSystem> particles;

    // Joins myCheckpoint's laserPlatforms when created, so that the party's
    // first selection finds it. Without myCheckpoint it logs a line and joins no list.
    void Awake() override;
    // Moves its first child (the beam) to the scene root and itself under
    // master, both keeping their world poses; gives each colourer its
    // character and paints the line.
    void Start() override;
    // Repaints the line while the colour-blind page shows.
    void Update() override;
    void Describe(Fields& f) override;

    // Opens (true) or closes the platform: activated, the animation parameter
    // "Open", and the particles' emission (none while open, 5 a second closed).
    void ActivateTile(bool activate) override;

    // The line's colours: the primary colour of the current profile of the
    // tile's character, at alpha 0.8 at both ends and 0.65 in the middle.
    // Nothing without a line or a profile.
    void PaintBeam();
};

// On a laser-bridge tile's beam: a line from its object out along its local z
// axis, whose far end runs with the "Phase" animation of its object's animator.
class LaserBridge : public Component {
  public:
    // Where in the "Phase" state (0..1) the beam starts, so that the beams of a
    // bridge run apart.
    float startDelay = 0;
    // The far end along the local z axis, set from the animation every frame.
    float phase = 0;
    Ref<LineRenderer> rend;
    // The far end's height, taken from the line at start.
    float yStart = 0;
    float maxAlpha = 1;
    // The character whose colours the beam takes.
    int player = 1;

    // Plays "Phase" from startDelay, takes the line on its object and the
    // height of its second point, and paints it.
    void Start() override;
    // The far end follows the animation; repainted while the colour-blind page shows.
    void Update() override;
    void Describe(Fields& f) override;

    // The primary colour of character `player`'s current profile, transparent
    // at both ends and at maxAlpha in the middle. Nothing without a line or a profile.
    void Paint();
    // The far end's distance along z at a point of the "Phase" state (its
    // normalised time): out from 0 to the tile's far edge each pass.
    static float PhaseAt(float normalizedTime);
};

}  // namespace trio
