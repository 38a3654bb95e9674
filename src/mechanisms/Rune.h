// Rune: the stone above a checkpoint pad that glows while its pad is held and
// flies into the wall when its section is solved; RuneTarget marks where it lands.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class ChangeVertexColors;
class CheckpointRunes;
class GroundButton;
class MeshRenderer;
class RuneTarget;
class Waypoint;

// A child of its CheckpointRunes' object. Its spinner (the first child of its
// first child) turns while it glows; its flight follows the curves x, y, z
// (position per axis) and rotate (the turn) over lerpTime.
class Rune : public Component {
  public:
    AnimationCurve x = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve y = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve z = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve rotate = AnimationCurve::EaseInOut(0, 0, 1, 1);
    int player = 0;
    Color startColor{0.66f, 0.64f, 0.62f, 1};
    float glow = 0;
    float spinSpeed = 0;
    float glowDelta = 0;
    glm::vec3 eulerRotations{0};
    Ref<GameObject> runeSpinner;
    Ref<GameObject> runeTarget;
    Ref<Animator> anim;
    Ref<GroundButton> myButton;
    Ref<CheckpointRunes> checkpoint;
    Ref<Waypoint> myWaypoint;
    std::vector<Ref<ChangeVertexColors>> colorChangers;
    int colorChangersLength = 0;
    float runeStartDelay = 0;
    bool moving = false;
    int frameCounter = 1;
    bool glowNeedsUpdate = false;
    float lerpTime = 1.5f;
    float currentLerpTime = 0;
    glm::vec3 startPosition{0};
    glm::quat startRotation{1, 0, 0, 0};
    glm::quat targetRotation{1, 0, 0, 0};
    std::string hitWallSound;
    bool playedHitSound = false;

    // Closed and dark, its spinner at a random angle, painted its resting colour.
    void Start() override;
    // Glow and colour, spin, flight.
    void Update() override;
    void Describe(Fields& f) override;

    // Starts the flight to runeTarget after a random wait of up to 0.5 s; its
    // character cannot be sent meanwhile and its pad's tile is closed to paths.
    // Nothing without a target.
    void MoveRune();
    // Puts the rune where its flight ends, at once (a level resumed past its checkpoint).
    void PlaceAtTarget();
    // Paints every colourer; empty entries are skipped.
    void UpdateColor(const Color& targetColor);
    // The pad's "Open" on the rune's animation: the rune wakes (true) or sleeps.
    void SetOpen(bool open);
    bool Arrived() const { return playedHitSound; }

  private:
    glm::quat LandingRotation() const;
    // The rune's animation: the glow follows "Open", the spin the glow and the flight.
    void Animate();
    void Arrive();

    bool open_ = false;
};

// Marks where a rune lands; its own mesh shows only while authoring.
class RuneTarget : public Component {
  public:
    Ref<Rune> myParent;
    Ref<MeshRenderer> gizmo;
    Ref<MeshRenderer> gizmoOutline;

    // Hides its meshes.
    void Awake() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
