// Moveable: the parts of a level that move in steps and carry tiles — sliders,
// spinners, weighted-platform pairs with their gears, sleds with their track —
// and the stops, link changes and upright platforms they use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class ChangeVertexColors;
class Gear;
class ParticleSystem;
class Waypoint;

enum class MoveableTypes { Spinner = 0, Mover = 1, WeightedPlatform = 2, Sled = 3 };

template <>
struct EnumNames<MoveableTypes> {
    using T = MoveableTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Spinner, "Spinner"},
                                                                 {T::Mover, "Mover"},
                                                                 {T::WeightedPlatform, "WeightedPlatform"},
                                                                 {T::Sled, "Sled"}};
};

// A link change or object switch applied at a fixed moment of a move: the
// only way a moveable changes which tiles connect.
struct MoveableAction {
    Ref<Waypoint> waypoint;
    bool linkActive = false;
    bool offMeshLink = false;
    Ref<Waypoint> linkWaypoint;
    Ref<GameObject> switchObject;
    bool turnOnOrOff = false;
    bool activeState = false;

    void Describe(Fields& f);
    // Sets the link's flags (and its partner's, joining the two), then
    // switches the object when turnOnOrOff. Missing references are skipped.
    void Apply() const;
};

// One stop of a slider or weighted platform: where the moving part stands.
class MoveableTarget : public Component {
  public:
    // The move that ends here ends against something: its sound plays its ending.
    bool hitsWall = true;

    bool HitsWall() const { return hitsWall; }
    void Describe(Fields& f) override;
};

// A moving part with the tiles that ride on it, stepping between whole-numbered
// stops. Requests add up in targetMoveablePosition; each move goes one stop and
// the next starts when it lands. While a move is in its middle window it is not
// safe to step on or off, and its blockers stand.
class Moveable : public Component {
  public:
    MoveableTypes moveableType = MoveableTypes::Spinner;
    // Elapsed share of a move (0..1) to progress.
    AnimationCurve lerpAdjuster = AnimationCurve::Linear(0, 0, 1, 1);
    // Seconds per unit of travel (the kinds give it their own meaning).
    float moveSpeed = 1;
    float lerpTime = 1;
    float currentLerpTime = 0;
    float lerpPercent = 0;
    bool useLerp = false;
    bool canTriggerLerp = true;
    // Direction of the latest request: towards higher stops.
    bool forward = false;
    std::vector<Ref<GameObject>> blockers;
    float blockersUpTime = 0.1f;
    bool blockersUpTriggered = false;
    float blockersDownTime = 0.8f;
    bool blockersDownTriggered = false;
    std::vector<int> playersOnPlatform;
    int currentMoveablePosition = 0;
    int currentTargetMoveablePosition = 0;
    int targetMoveablePosition = 0;
    int startMoveablePosition = 0;
    bool triggersEnvAudio = false;
    bool triggersEnvSimpleAudio = false;
    // The motion sound's event path; empty: silent.
    std::string audioClip;
    EventInstance audioEvent;
    bool audioPlaying = false;
    // The motion sound has a "Button" parameter: 0 forwards, 1 backwards.
    bool audioUsesButtonSwitch = false;
    // The current move ends against something: the sound plays its ending instead of fading.
    bool hitWall = true;
    bool autoMove = false;
    float autoMoveInterval = 1;
    bool pingPong = false;
    bool previousDirection = false;
    float nextMoveTime = 0;
    // Above 0: the camera shakes during each move.
    int triggersCamShake = 0;
    bool triggersCamImpact = false;
    Ref<Animator> animator;
    // Applied when a move lands on the home stop, when any move starts, and
    // when a move lands anywhere else.
    std::vector<MoveableAction> StartActions;
    std::vector<MoveableAction> InMotionActions;
    std::vector<MoveableAction> EndActions;
    // Colourers tinted in the colour of the character whose button drives this.
    std::vector<Ref<ChangeVertexColors>> changeVertexColors;

    // Not moving, progress 0, blockers down; the first automatic move is due
    // at game time autoMoveInterval.
    void Start() override;
    // Advances a move under way; it lands when its time is used up and the
    // next step starts while the requested stop is not reached. Standing
    // still it sleeps until a move starts (an automatic moveable until its
    // next step is due, when it asks for it).
    void Update() override;
    // A motion sound still playing stops at once.
    void OnDestroy() override;
    void Describe(Fields& f) override;

    // Shifts the home stop and all positions by offset stops (before play).
    virtual void ApplyOffset(int offset);
    // A character (by number) has stepped onto one of the moveable's tiles;
    // reset is true while a restore point is being loaded.
    virtual void AddPlayer(int player, bool reset);
    // A character has stepped off.
    virtual void RemovePlayer(int player, bool reset);
    // Asks for one stop further forwards (isPlayerAdded) or backwards. A
    // request against the running move turns it round; one along it waits
    // for the move to land.
    virtual void SetTargetPosition(bool isPlayerAdded, bool reset);
    // True when no move is under way or the move is outside its middle window.
    bool SafeToMove() const;

  protected:
    // Starts a move of one stop towards the requested one (a reversal when
    // moveStopped: 0.5 s longer, blockers up at once). Nothing while
    // canTriggerLerp is false, or when the requested stop is where the moving
    // part goes already. The kinds prepare the move, then call this.
    virtual void StartLerp(bool moveStopped, bool reset);
    // Starts the motion sound unless it plays, sound is off or there is none.
    virtual void StartSoundEffect();
    // Ends the motion sound: its ending when the move hits a wall, else a fade.
    void StopSoundEffect();
    // What the kind moves each frame of a move.
    virtual void LerpActions() {}
    // The requested stop is the one the current (or last) move ends on: no step
    // is needed, and a move under way goes on.
    bool AtRequestedStop() const { return targetMoveablePosition == currentTargetMoveablePosition; }
    // The stop one step from currentTargetMoveablePosition towards the requested
    // one. Requests in one direction give the request's direction; a request
    // that turns a move meant to go further round only shortens it.
    int NextStop() const {
        return currentTargetMoveablePosition +
               (targetMoveablePosition > currentTargetMoveablePosition ? 1 : -1);
    }

  private:
    void Advance();
    void Land();
    void SetBlockers(bool on);
};

// A platform that slides between its stops (myTargets, in order).
class MoveableSlider : public Moveable {
  public:
    Ref<GameObject> targetContainer;
    Ref<GameObject> platform;
    glm::vec3 startPos{0};
    glm::vec3 endPos{0};
    int startingPosition = 0;
    std::vector<Ref<MoveableTarget>> myTargets;
    // An optional beam from the platform (laserStart) to a fixed point (laserLookAt).
    Ref<GameObject> laserStart;
    Ref<GameObject> laserLookAt;
    Ref<ParticleSystem> laserDust;

    MoveableSlider() { moveableType = MoveableTypes::Mover; }
    // The base step; the platform on its starting stop, the beam laid out, a
    // hovering animation started at a random point.
    void Start() override;
    void Describe(Fields& f) override;
    // All positions from the offset, the starting stop and the home stop; the platform stays.
    void ApplyOffset(int offset) override;

  protected:
    // A request beyond the first or last stop leaves the slider where it is.
    void StartLerp(bool moveStopped, bool reset) override;
    // The platform along its move, and the beam after it.
    void LerpActions() override;

  private:
    void LayOutBeam();
};

// Marks a part of a spinner that stays upright while the spinner turns.
class SpinnerPlatform : public Component {};

// A turntable or wheel turning by rotationIncrement degrees per stop.
class MoveableSpinner : public Moveable {
  public:
    enum class Axis { x = 0, y = 1, z = 2 };

    Axis rotationAxis = Axis::z;
    float rotationIncrement = 120;
    Ref<GameObject> spin;
    std::vector<Ref<SpinnerPlatform>> platforms;
    float startRot = 0;
    float endRot = 0;
    float currentRotation = 0;

    MoveableSpinner() { moveableType = MoveableTypes::Spinner; }
    void Describe(Fields& f) override;
    // Turns to the home stop shifted by offset at once.
    void ApplyOffset(int offset) override;

  protected:
    // One increment further (or back); a fifth of the time when reset, and
    // then the ambient layers are left alone.
    void StartLerp(bool moveStopped, bool reset) override;
    void LerpActions() override;

  private:
    void Turn(float degrees);
};

// One platform of a counterweighted pair: the side carrying more characters
// sinks, the other rises; one each, both settle in the middle.
class MoveableWeightedPlatform : public Moveable {
  public:
    Ref<GameObject> platform;
    glm::vec3 startPos{0};
    // The rope's anchor above the platform.
    Ref<GameObject> ropeHeight;
    std::vector<Ref<GameObject>> ropeGeo;
    // 0 top, 1 middle, 2 bottom.
    int startingPosition = 0;
    std::vector<Ref<MoveableTarget>> myTargets;
    // Shown only when the platform starts on the bottom stop.
    Ref<GameObject> sign;
    Ref<MoveableWeightedPlatform> weightedPlatformPartner;
    std::vector<Ref<Gear>> gears;

    MoveableWeightedPlatform() { moveableType = MoveableTypes::WeightedPlatform; }
    // The base step; the platform on its starting stop, the sign, the rope.
    void Start() override;
    void Describe(Fields& f) override;
    void AddPlayer(int player, bool reset) override;
    void RemovePlayer(int player, bool reset) override;
    // Sends both platforms of the pair to the stops their loads ask for.
    void TriggerPlatformMove(bool reset);

  protected:
    void StartLerp(bool moveStopped, bool reset) override;
    void LerpActions() override;

  private:
    // Both targets of the move set to stop.
    void GoTo(int stop);
    bool Targets(int stop) const { return targetMoveablePosition == stop; }
    int Load() const { return static_cast<int>(playersOnPlatform.size()); }
    void LayOutRope();
};

// A gear turned by a weighted platform as it moves, a little unevenly.
class Gear : public Component {
  public:
    AnimationCurve rickety = AnimationCurve::Constant(0, 1, 1);
    float rotationIncrement = 35;
    bool reverse = false;
    Ref<GameObject> spin;
    glm::vec3 currentSpin{0};
    float startRot = 0;
    float endRot = 0;
    float currentRot = 0;

    // The first child is the turning part; its angle about z is the start.
    void Start() override;
    void Describe(Fields& f) override;
    // A turn of rotationIncrement per stop changed (the other way when reverse).
    void StartLerp(bool moveStopped, int positionChange);
    void LerpActions(float percent);
};

// A sled that carries the character who stops on it down its track once;
// undoing that move slides it back.
class MoveableSled : public Moveable {
  public:
    // What a character boarding the sled turns to face.
    Ref<GameObject> lookTarget;
    Ref<Animator> playerAnim;
    std::string voiceClip;

    MoveableSled() { moveableType = MoveableTypes::Sled; }
    // The base step, at the top of the track.
    void Start() override;
    void Describe(Fields& f) override;
    // A character that stops on the armed sled at the top rides it.
    void AddPlayer(int player, bool reset) override;
    // Loading a restore point that re-armed the sled at the bottom slides it back.
    void RemovePlayer(int player, bool reset) override;

  protected:
    // "SledTime" follows the ride; the rider stops sledding near its end.
    void LerpActions() override;
};

// The sled's track: places the moving part along its points as the sled's
// animation plays ("SledTime" drives the state "Ride" from 0, the top, to 1),
// and turns the sled's body along the track. The tiles it carries keep their
// facing, so that they meet the tiles at the bottom square on.
// Between rides it sleeps until "SledTime" is set again.
class SledTrack : public Component {
  public:
    Ref<GameObject> rider;
    Ref<GameObject> body;
    // The points of the track in world space, the top first.
    std::vector<glm::vec3> track;

    void Describe(Fields& f) override;
    // After the animation has advanced.
    void LateUpdate() override;
    // Where the track is at share t (0..1) of its length.
    glm::vec3 PointAt(float t) const;
    // The direction the track runs at share t, level.
    glm::vec3 HeadingAt(float t) const;

  private:
    Ref<Animator> animator_;
    std::optional<float> placedAt_;  // the share the rider was last placed at
};

template <>
struct EnumNames<MoveableSpinner::Axis> {
    using T = MoveableSpinner::Axis;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::x, "x"}, {T::y, "y"}, {T::z, "z"}};
};

// Names the moveable types for content: Moveable, MoveableTarget,
// MoveableSlider, SpinnerPlatform, MoveableSpinner, MoveableWeightedPlatform,
// Gear, MoveableSled, SledTrack.
void RegisterMoveableComponents();

}  // namespace trio
