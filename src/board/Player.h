// Player: one of the three characters — path requests, walking the path tile
// by tile, tile occupancy, facing, sitting down and riding the master tile.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/Pathfinder.h"
#include "board/PlayerStates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class CollapseBridge;
class GroundButton;
class Lever;
class MoveableSled;
class PlayerAppearance;
class WalkTarget;
class Waypoint;
class WaypointGlobals;

// A character. The root object follows the master tile every frame (so the
// character rides moving platforms); the body (playerMovement) walks in world
// space towards the next tile of the path.
class Player : public Component {
  public:
    using PlayerStates = trio::PlayerStates;
    enum class MovementTypes {
        normalMovement = 0,
        stopAtCurrentTile = 1,
        stopAtNextTile = 2,
        noMovement = 3
    };
    enum class RotationTypes { lookAtTarget = 0, lookAwayFromTarget = 1, lookAtCamera = 2 };

    int playerNumber = 1;
    float canMoveTime = 0;
    Ref<GameObject> headJoint;
    Ref<GameObject> shadowJoint;
    Ref<GameObject> playerMovement;
    Ref<GameObject> button;
    Ref<Animator> anim;
    Ref<WalkTarget> walkTarget;
    Ref<PlayerAppearance> playerAppearance;
    glm::vec3 desiredOffset{0};
    glm::quat offsetRot{1, 0, 0, 0};
    // Stored by one form of SwitchMovementType; nothing reads it.
    Ref<GameObject> desiredTransform;
    bool hasMoved = false;
    glm::quat targetRotation{1, 0, 0, 0};
    Ref<GameObject> lookTarget;
    RotationTypes rotationType = RotationTypes::lookAtTarget;
    PlayerStates playerState = PlayerStates::Sitting;
    MovementTypes movementType = MovementTypes::normalMovement;
    bool moveComplete = true;
    bool canControl = true;
    bool boostedMode = false;
    // What remains of the path: [0] is the tile being approached, the last the target.
    WaypointList thePath;
    Ref<Waypoint> currentWaypoint;
    Ref<Waypoint> nextWaypoint;
    Ref<Waypoint> previousWaypoint;
    std::string boost;
    std::string boostAction;
    // The running tile action, 0 when none runs.
    SequenceId tileActionSequence = 0;
    bool moveFinishedSetOnce = false;
    bool moveStartedSetOnce = false;
    float speed = 3.5f;
    Ref<Waypoint> master;
    // Characters this one has climbed onto; the first is the current booster.
    std::vector<Ref<Player>> myBooster;
    std::vector<Ref<Lever>> leversTriggered;
    std::vector<Ref<MoveableSled>> sledsTriggered;
    std::string LaserOpenSound;
    std::string LaserCloseSound;

    void Update() override;
    void Describe(Fields& f) override;

    // Plans a walk to targetWaypoint, or re-plans one under way from the tile
    // being approached. No route: the refusal feedback and the marker off. A
    // route that reaches the target counts a move, locks the marker on it when
    // updateTarget, and plays the tap sound. The tiles of the path are reserved.
    void PathRequest(Waypoint* targetWaypoint, bool updateTarget);
    // Cuts the path after the tile being approached, or (immediate, with no tile
    // action running) entirely; the dropped tiles lose their reservation.
    void StopCurrentMove(bool immediate, bool attemptAltPath);
    // Puts the character on its start tile of the current checkpoint, seated,
    // with a fresh path, lists and animation (level start, checkpoint restart).
    void ResetPlayer();
    // Level end: no master tile, no tile action.
    void StopLevel();
    // Enters a resting state (Sitting, Idle, LaserIdle, AtDoor_InGame) with its
    // facing and animation; instant jumps the animation. Other states are only stored.
    void SwitchPlayerState(PlayerStates targetState, bool instant);
    // Deselection: sits down (or idles on a laser bridge), stopping a walk after its step.
    Sequence Sitting_Into();
    // Selection: stands up; Idle after 0.15 s if still selected.
    Sequence Sitting_OutOf();
    // Refusal and reselection feedback: a sound and a short animation pulse.
    Sequence PlayerNope();
    Sequence PlayerReselect();
    void Nope() { StartSequence(PlayerNope()); }
    void Reselect() { StartSequence(PlayerReselect()); }
    // A tap target from the in-game interface's pool, shown and pinned over
    // followObject; none without an interface or a free target.
    GameObject* CreateTarget(GameObject& followObject);
    // Frees the current tile (locked false: unless another path still has it
    // ahead) or closes it to others (locked true).
    void LockBooster(bool locked);
    // The current booster (myBooster[0]) starts carrying this character (use)
    // or is let go and taken off the list. Nothing when there is no booster.
    void UseBooster(bool use);

    // Carries out a step that is not a plain walk; option is the step's move
    // method. A value outside 5 to 20 ends the action without a step.
    Sequence TileAction(int option);
    // Waits one frame, then until the body's current state on layer 0 has
    // reached percentComplete; without an animation it waits the one frame.
    Sequence WaitForAnimation(float percentComplete);
    // Collapses the bridge tile under the character; a tile without its bridge
    // logs a line and stays as it is.
    void CollapseBridge();
    // Opens (or closes) this character's laser platforms of the checkpoint
    // being played for, one by one; nothing without that checkpoint.
    Sequence OpenLaserPlatforms(bool open);
    // Taps may not send this character for theTime seconds.
    Sequence PauseCanControl(float theTime);

    Waypoint* Master() const { return master.get(); }
    // Makes tile the master: the root moves onto it while the body, the ground
    // marker and the tap marker keep their world poses.
    void SetMaster(Waypoint* tile);
    Waypoint* NextWaypoint() const { return thePath.empty() ? nullptr : thePath.front().get(); }
    Waypoint* TargetWaypoint() const { return thePath.empty() ? nullptr : thePath.back().get(); }
    // Whether the path holds a tile at index `from` or later.
    bool PathHolds(const WaypointGlobals* tile, size_t from = 0) const;
    // Drops a path that has not started (the walk waits for the character to
    // stand up), releasing its reservations; nothing for a walk under way.
    void DropPendingPath();
    // Whether the path waits to start: given, but the walk has not begun.
    bool PathPending() const { return !thePath.empty() && moveStartedSetOnce && !TileActionRunning(); }
    bool TileActionRunning() const;

    // How the body moves each frame: the type alone (no offset), with an
    // offset added to the aim point, or with a transform that is only stored.
    void SwitchMovementType(MovementTypes target);
    void SwitchMovementType(MovementTypes target, const glm::vec3& offset);
    void SwitchMovementType(MovementTypes target, GameObject* targetTransform);
    // Each component rounded to the nearest whole number, halves to even.
    static glm::vec3 Vector3Round(const glm::vec3& v);

  private:
    // Clears a tile's reservation when it is this character's; another's stays.
    void Release(WaypointGlobals* tile) const;
    void StartWalk();
    void WaypointAction();
    void TakeStep(int moveMethod);
    void MoveCharacter();
    bool NextTileSafe() const;
    bool CheckPathDistance() const;
    void EndOfWalk();
    void TestCheckpoint();
    void LastWaypointActions();
    void FollowMaster();
    void GetNeededRotation();
    void Turn();
    void SwitchRotationType(RotationTypes targetType, GameObject* target);
    // Faces the rune of its own pressed checkpoint pad, else the camera.
    void FaceRuneOrCamera();
    void StopTileAction();
    void StartTileAction(int moveMethod);
    // The end of a tile action: the next step starts from the tile reached.
    void FinishTileAction();

    // One step of a tile action: how it is taken, the tile stepped onto, the
    // whole-number height climbed and the walking speed when it began.
    struct TileStep {
        PlayerStates method = PlayerStates::Walking;
        Ref<Waypoint> next;
        int height = 0;
        float walking = 0;
    };
    // A move family's routine. Each ends by finishing the step, but a hop
    // down, which hands back to the walk.
    using TileRoutine = Sequence (Player::*)(TileStep step);
    // The routine of a move method; nullptr for a method that is not a tile action.
    static TileRoutine TileActionRoutine(PlayerStates method);
    Sequence Teleport(TileStep step);
    Sequence JumpToNext(TileStep step);
    Sequence HopDown(TileStep step);
    Sequence HopUp(TileStep step);
    Sequence HopOver(TileStep step);
    Sequence LadderClimb(TileStep step);
    Sequence BoostUp(TileStep step);
    Sequence BoostDown(TileStep step);
    // The ride: a hop onto a sled's tile records the sled and looks along it.
    void BoardSled(Waypoint* boarded);
    // When the step ends on an unpulled lever, the body pulls it.
    Sequence LeverTail(Ref<Waypoint> next);
    // The climb of ladders and boosts onto the next tile.
    Sequence Climb(bool ladder, int height);
    // Faces target from now on, once the character has moved.
    void LookAt(GameObject* target);
    // The character standing on a tile, when it is another one.
    Player* OtherOccupant(const Waypoint* tile) const;
    trio::CollapseBridge* BridgeOf(const Waypoint* tile) const;

    WaypointGlobals* CurrentTile() const;
    GroundButton* CurrentButton() const;
    bool UseWalkTargets() const;
    void SwitchMarkerOff();
    GameObject* CameraObject() const;
    // A point taken at the body's height.
    glm::vec3 Vector3PlayerY(const glm::vec3& point) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);

    // A tile action that ends at once (a teleport) starts the next step while
    // the step that started it is still being taken: that one runs afterwards.
    bool inWaypointAction_ = false;
    bool waypointActionPending_ = false;
    void TakeWaypointAction();
};

template <>
struct EnumNames<Player::MovementTypes> {
    using T = Player::MovementTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::normalMovement, "normalMovement"},
                                                                 {T::stopAtCurrentTile, "stopAtCurrentTile"},
                                                                 {T::stopAtNextTile, "stopAtNextTile"},
                                                                 {T::noMovement, "noMovement"}};
};

template <>
struct EnumNames<Player::RotationTypes> {
    using T = Player::RotationTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::lookAtTarget, "lookAtTarget"},
        {T::lookAwayFromTarget, "lookAwayFromTarget"},
        {T::lookAtCamera, "lookAtCamera"}};
};

}  // namespace trio
