/*
 * Walks one character along a path of tiles, frame by frame, and keeps the marks it leaves on
 * them. PathRequest fills thePath and reserves its tiles; Update starts the walk, moves the body
 * and calls WaypointAction at each tile reached, which gives up the tile behind and claims the one
 * ahead. When the path has run out, EndOfWalk settles the pose and the last character to stop
 * tests the checkpoint. A tile has two separate marks: playerPathUsing for the reservation and
 * playerUsing for the occupant. Update needs a master tile, which ResetPlayer sets and StopLevel
 * takes away.
 */
#include "board/Player.h"

#include <algorithm>
#include <cmath>

#include "board/LevelView.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/WalkTarget.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;
using ButtonStates = GroundButton::ButtonStates;

// Rays between two tiles start and end this far above the tiles' own positions.
constexpr glm::vec3 kLift{0, 0.25f, 0};
// A body darkens as it steps into a portal and brightens as it leaves one over this long.
constexpr float kPortalDarkeningTime = 0.25f;

bool IsMethod(int moveMethod, PlayerStates state) {
    return moveMethod == MoveMethod(state);
}

float Yaw(const glm::quat& rotation) {
    return math::EulerAngles(rotation).y;
}

}  // namespace

void Player::Describe(Fields& f) {
    f("playerNumber", playerNumber);
    f("headJoint", headJoint);
    f("shadowJoint", shadowJoint);
    f("playerMovement", playerMovement);
    f("button", button);
    f("anim", anim);
    f("walkTarget", walkTarget);
    f("playerAppearance", playerAppearance);
    f("canControl", canControl);
    f("LaserOpenSound", LaserOpenSound);
    f("LaserCloseSound", LaserCloseSound);
}

// Helpers.

WaypointGlobals* Player::CurrentTile() const {
    // Null both when there is no current tile and when that tile has no globals, so callers need
    // only one test.
    Waypoint* current = currentWaypoint.get();
    return current ? current->globals.get() : nullptr;
}

GroundButton* Player::CurrentButton() const {
    WaypointGlobals* tile = CurrentTile();
    return tile ? tile->myButton.get() : nullptr;
}

bool Player::PathHolds(const WaypointGlobals* tile, size_t from) const {
    // Tiles are compared by their globals, so two waypoints sharing one count as the same tile.
    // LockBooster passes 1 for from, which leaves the head of the path out.
    for (size_t i = from; i < thePath.size(); ++i)
        if (thePath[i] && thePath[i]->globals.get() == tile) return true;
    return false;
}

void Player::Release(WaypointGlobals* tile) const {
    // Clears only this character's own reservation. Another character's PathRequest may have
    // written its number over it, and that one has to stand.
    if (tile && tile->playerPathUsing == playerNumber) tile->playerPathUsing = 0;
}

bool Player::TileActionRunning() const {
    // A sequence can end with its handle still stored here, so a handle other than 0 is not enough
    // to say that an action is running.
    return tileActionSequence != 0 && IsRunning(tileActionSequence);
}

bool Player::UseWalkTargets() const {
    GameManager* game = GameManager::Instance();
    // Without a GameManager, the default value of a newly built one decides.
    return game ? game->useWalkTargets : GameManager().useWalkTargets;
}

GameObject* Player::CameraObject() const {
    PlayerManager* party = PlayerManager::Instance();
    return party && party->camera ? &party->camera->gameObject() : nullptr;
}

void Player::SwitchMarkerOff() {
    if (walkTarget && UseWalkTargets()) walkTarget->SwitchState(WalkTarget::States::inactive);
}

glm::vec3 Player::Vector3PlayerY(const glm::vec3& point) const {
    // With the body's own height in place of the point's, a direction from the body to the result
    // is level, so turning towards it does not tip the body.
    return {point.x, playerMovement ? playerMovement->position().y : point.y, point.z};
}

void Player::SetBool(std::string_view name, bool value) {
    if (anim) anim->SetBool(name, value);
}

void Player::SetInteger(std::string_view name, int value) {
    if (anim) anim->SetInteger(name, value);
}

void Player::StopTileAction() {
    if (tileActionSequence != 0) StopSequence(tileActionSequence);
    tileActionSequence = 0;
}

// Path requests.

void Player::PathRequest(Waypoint* targetWaypoint, bool updateTarget) {
    // With no path, the search starts from the current tile. With one, it starts from the head of
    // the path, the tile the character is already making for, so a new request does not turn it
    // round between two tiles.
    Pathfinder* pathfinder = Pathfinder::Instance();
    if (thePath.empty()) {
        if (pathfinder) thePath = pathfinder->FindPath(currentWaypoint.get(), targetWaypoint, playerNumber);
    } else {
        // Held in a Ref of its own because clearing the path destroys the element it was copied
        // from. The loop stops before index 0, so this tile stays reserved.
        Ref<Waypoint> start = thePath.front();
        for (size_t i = thePath.size(); i-- > 1;)
            if (thePath[i]) Release(thePath[i]->globals.get());
        thePath.clear();
        if (pathfinder) thePath = pathfinder->FindPath(start.get(), targetWaypoint, playerNumber);
        // A failed redirect still leaves the character a tile to arrive at. The path is then not
        // empty, so Nope is not called for it.
        if (thePath.empty()) thePath = {start};
    }

    if (thePath.empty()) {
        Nope();
        if (updateTarget && UseWalkTargets() && walkTarget && walkTarget->isActiveAndEnabled())
            walkTarget->SwitchState(WalkTarget::States::inactive);
    } else if (thePath.back().get() == targetWaypoint) {
        // A move is counted only when the path ends at the tile asked for; a path that stops
        // elsewhere is walked without the count, the marker or the sound.
        if (CheckpointManager* checkpoints = CheckpointManager::Instance())
            if (Checkpoint* next = checkpoints->NextCheckpoint()) next->IncrementMoveCounter();
        if (updateTarget && UseWalkTargets() && walkTarget) {
            walkTarget->SwitchState(WalkTarget::States::targetLocked);
            walkTarget->FollowWaypoint(targetWaypoint);
        }
        PlaySoundEffect("event:/SFX/InGame/Tap");
    }

    // Reserves the tiles of whichever path came out, old head included, writing over any number
    // already there.
    for (const Ref<Waypoint>& tile : thePath)
        if (tile && tile->globals) tile->globals->playerPathUsing = playerNumber;
}

void Player::StopCurrentMove(bool immediate, bool /*attemptAltPath*/) {
    // The head of the path stays unless the stop is immediate and no tile action runs, so a step
    // under way can be finished. A path of 4 tiles then gives up 3, from the far end.
    size_t keep = immediate && !TileActionRunning() ? 0 : 1;
    while (thePath.size() > keep) {
        if (thePath.back()) Release(thePath.back()->globals.get());
        thePath.pop_back();
    }
    if (thePath.size() <= 1) SwitchMarkerOff();
}

void Player::DropPendingPath() {
    // Unlike StopCurrentMove, this gives up the head of the path as well, which is possible only
    // because the walk has not begun.
    if (!PathPending()) return;
    for (const Ref<Waypoint>& tile : thePath)
        if (tile) Release(tile->globals.get());
    thePath.clear();
    SwitchMarkerOff();
}

// The frame.

void Player::Update() {
    if (!master || !currentWaypoint) return;
    // Comes before any movement: the root follows its tile first and takes the body along, and
    // MoveCharacter then moves the body from there.
    FollowMaster();

    // A path that has to wait, for canMoveTime or because the character sits, falls through to the
    // resting branch below. A running tile action skips that branch, so no walk is ended in the
    // middle of one.
    if (!thePath.empty() && canMoveTime < Time::time() && playerState != PlayerStates::Sitting) {
        if (moveStartedSetOnce) StartWalk();
        MoveCharacter();
    } else if (!TileActionRunning()) {
        WaypointGlobals* tile = CurrentTile();
        if (trio::CollapseBridge* bridge = BridgeOf(currentWaypoint.get())) {
            // Standing on a collapsing bridge: it gives way, and the character walks off it.
            CollapseBridge();
            PathRequest(bridge->stopTarget.get(), true);
        } else if (currentWaypoint->Is(TileType::Portal) || (tile && tile->playerUsing != playerNumber)) {
            // Standing on a portal or on another character: walk on to the nearest free tile.
            Pathfinder* pathfinder = Pathfinder::Instance();
            // thePath is replaced just below. Tiles of a path still waiting to start would
            // otherwise stay reserved with nothing left to release them.
            DropPendingPath();
            thePath = pathfinder ? pathfinder->FindPathToEmptyTile(currentWaypoint.get(), playerNumber)
                                 : WaypointList{};
            for (const Ref<Waypoint>& step : thePath)
                if (step && step->globals) step->globals->playerPathUsing = playerNumber;
            // The first step is taken at once. A walk that was not under way starts
            // with it: started only next frame, it would take that step again and
            // put the character on the next tile while its body stood on this one.
            if (!thePath.empty()) {
                if (moveStartedSetOnce)
                    StartWalk();
                else
                    WaypointAction();
            }
        } else if (moveFinishedSetOnce) {
            // Happens once for each walk, as EndOfWalk clears the flag that leads here.
            EndOfWalk();
        }
    }

    // Comes last so that the facing is worked out from where the body now stands, and also runs at
    // rest, so a turn can finish after the walk.
    Turn();
}

void Player::StartWalk() {
    SetUndoButtonInteractable(true);
    // Has to be set before WaypointAction, since GetNeededRotation and SwitchRotationType do
    // nothing until the character has moved.
    hasMoved = true;
    // Paired with the decrement in EndOfWalk. TestCheckpoint depends on this count to know the
    // last walker, so a walk must add to it once and take from it once.
    if (PlayerManager* party = PlayerManager::Instance()) ++party->playersMoving;
    moveComplete = false;
    if (GroundButton* pad = CurrentButton(); pad && pad->buttonDoor) {
        SetBool("DoorMode", false);
        if (pad->PressableBy(playerNumber) && pad->currentState == ButtonStates::active)
            pad->SwitchButtonState(ButtonStates::activeRelease, false);
    }
    WaypointAction();
    // The two flags trade places: StartWalk cannot run again until EndOfWalk has run and swapped
    // them back.
    moveFinishedSetOnce = true;
    moveStartedSetOnce = false;
}

void Player::FollowMaster() {
    Waypoint* tile = master.get();
    if (!tile) return;
    // Only a master that moved moves the root, so a character at rest changes no pose.
    const glm::vec3 position = tile->position();
    // offsetRot is the tile's rotation when it became master, so this is only the turn made since.
    // A tile that stood at a yaw of 90 degrees and is now at 120 turns the root by 30.
    const glm::quat rotation = tile->gameObject().rotation() * glm::inverse(offsetRot);
    GameObject& root = gameObject();
    if (root.position() != position || root.rotation() != rotation)
        root.SetPositionAndRotation(position, rotation);
}

void Player::SetMaster(Waypoint* tile) {
    master = tile;
    if (!tile) return;
    // The root is about to jump to the new tile and would drag these objects with it. Their world
    // poses are noted first and put back afterwards, so changing master does not visibly move the
    // character.
    GameObject* body = playerMovement.get();
    GameObject* marker = walkTarget ? &walkTarget->gameObject() : nullptr;
    const glm::vec3 bodyPosition = body ? body->position() : glm::vec3(0);
    const glm::vec3 buttonPosition = button ? button->position() : glm::vec3(0);
    const glm::quat buttonRotation = button ? button->rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 markerPosition = marker ? marker->position() : glm::vec3(0);

    // Must be renewed with each master, as FollowMaster measures the tile's turn from it. The
    // product on the next line is no turn at all, the same result FollowMaster gets while the tile
    // keeps this rotation.
    offsetRot = tile->gameObject().rotation();
    gameObject().SetPositionAndRotation(tile->position(), offsetRot * glm::inverse(offsetRot));

    if (body) body->SetPosition(bodyPosition);
    if (button) button->SetPositionAndRotation(buttonPosition, buttonRotation);
    if (marker) marker->SetPosition(markerPosition);
    if (body) body->SetLocalScale(tile->gameObject().localScale());
}

void Player::WaypointAction() {
    // A call that arrives while a step is being taken only leaves a note, and the loop below takes
    // the further step once the first is complete. Without this, the inner call would change
    // thePath and currentWaypoint under the outer one. Several such calls during one step lead to
    // a single further step.
    if (inWaypointAction_) {
        waypointActionPending_ = true;
        return;
    }
    inWaypointAction_ = true;
    do {
        waypointActionPending_ = false;
        TakeWaypointAction();
    } while (waypointActionPending_);
    inWaypointAction_ = false;
}

// One step: the character has reached thePath[0], or starts a walk from it.
void Player::TakeWaypointAction() {
    // The code below reads the globals of the tile at the head without testing them again, so a
    // head without them ends the walk here.
    if (thePath.empty() || !thePath.front() || !thePath.front()->globals) {
        StopCurrentMove(true, false);
        return;
    }
    PlayerManager* party = PlayerManager::Instance();

    previousWaypoint = currentWaypoint;
    Waypoint* previous = previousWaypoint.get();
    WaypointGlobals* previousTile = previous ? previous->globals.get() : nullptr;
    // At the start of a walk the head is the tile the character already stands on, so there is
    // nothing to leave.
    if (previous != thePath.front().get() && previousTile) {
        // A path may cross this tile again later, in which case its reservation stays. The
        // occupant mark goes only if it is this character's own.
        if (!PathHolds(previousTile)) Release(previousTile);
        if (previousTile->playerUsing == playerNumber) previousTile->SetPlayerUsing(0);
        if (GroundButton* pad = previousTile->myButton.get()) {
            if (pad->PressableBy(playerNumber) && pad->currentState == ButtonStates::active)
                pad->SwitchButtonState(ButtonStates::activeRelease, false);
            if (pad->buttonDoor) SetBool("DoorMode", false);
        }
        if (previous->Is(TileType::Portal) && playerAppearance)
            playerAppearance->ToggleFakeLighting(false, kPortalDarkeningTime);
    }

    currentWaypoint = thePath.front();
    thePath.erase(thePath.begin());

    // Tested at each tile, since platforms may have moved after the search. On failure the rest of
    // the path is released and the character stays on the tile just reached.
    if (!NextTileSafe() || !CheckPathDistance()) StopCurrentMove(true, false);
    // With the path used up, nextWaypoint keeps its old value, which after a step is the tile just
    // reached. On a path A, B, C it still names C on arrival there, and the pad test below depends
    // on that.
    if (!thePath.empty()) nextWaypoint = thePath.front();

    SetMaster(currentWaypoint.get());
    GetNeededRotation();

    if (!thePath.empty() && nextWaypoint) {
        if (currentWaypoint->Is(TileType::CollapseBridge)) CollapseBridge();
        // The move method is read from the tile being entered, not from the one being left.
        TakeStep(nextWaypoint->moveMethod);
    }

    WaypointGlobals* currentTile = CurrentTile();
    // Riders are handed over only when the moveable changes. A step between two tiles of the same
    // one leaves its list of players alone.
    Moveable* from = previousTile ? previousTile->myMoveable.get() : nullptr;
    Moveable* to = currentTile->myMoveable.get();
    if (from && from != to) from->RemovePlayer(playerNumber, false);
    if (to && from != to) to->AddPlayer(playerNumber, false);

    WaypointGlobals* nextTile = nextWaypoint ? nextWaypoint->globals.get() : nullptr;
    if (nextTile) {
        GroundButton* pad = nextTile->myButton.get();
        // A tile ahead is claimed only further down, so it normally fails the occupant test here.
        // The test passes for the tile where the walk ends, claimed one step earlier, so crossing
        // a pad on the way does not press it.
        if (pad && pad->PressableBy(playerNumber) && pad->currentState != ButtonStates::inactive &&
            nextTile->playerUsing == playerNumber)
            pad->SwitchButtonState(ButtonStates::active, false);
    }
    if (nextWaypoint && nextWaypoint->Is(TileType::Portal) && playerAppearance)
        playerAppearance->ToggleFakeLighting(true, kPortalDarkeningTime);

    if (!thePath.empty() && nextTile) {
        // Claims the free tile ahead. An occupied one keeps its occupant's mark, and that
        // character is noted in myBooster instead, at most once. Player numbers index
        // party->player directly and 0 means nobody, hence the bounds.
        if (nextTile->playerUsing == 0) {
            nextTile->SetPlayerUsing(playerNumber);
        } else if (nextTile->playerUsing != playerNumber && party && nextTile->playerUsing > 0 &&
                   nextTile->playerUsing < static_cast<int>(party->player.size())) {
            Player* occupant = party->player[static_cast<size_t>(nextTile->playerUsing)].get();
            if (occupant && occupant != this &&
                std::find(myBooster.begin(), myBooster.end(), occupant) == myBooster.end())
                myBooster.emplace_back(occupant);
        }
    }
}

// A walking step sets the body walking towards the next tile; every other
// move method is carried out by a tile action. A value that names no move
// method (one an earlier search left on an option entered by a link of a kind
// without a rule) is walked as a plain step.
void Player::TakeStep(int moveMethod) {
    // A range test, so it relies on the order of the move methods: one with a tile action must lie
    // between these two values, or it is walked as a plain step.
    if (moveMethod >= MoveMethod(PlayerStates::Teleport) &&
        moveMethod <= MoveMethod(PlayerStates::BoostUp_IntoBoosted)) {
        StartTileAction(moveMethod);
        return;
    }
    SwitchMovementType(MovementTypes::normalMovement);
    playerState = PlayerStates::Walking;
    // Read again at each walking step, so a change of the party's speed takes effect from the next
    // tile on.
    if (PlayerManager* party = PlayerManager::Instance()) speed = party->playerSpeed;
    SetBool("Walk", true);
}

void Player::SwitchMovementType(MovementTypes target) {
    movementType = target;
    desiredOffset = glm::vec3(0);
}

void Player::SwitchMovementType(MovementTypes target, const glm::vec3& offset) {
    movementType = target;
    desiredOffset = offset;
}

void Player::SwitchMovementType(MovementTypes target, GameObject* targetTransform) {
    movementType = target;
    // desiredOffset is left as it was here, whereas the overload without an argument sets it to
    // zero.
    desiredTransform = targetTransform;
}

glm::vec3 Player::Vector3Round(const glm::vec3& v) {
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    return glm::vec3(math::RoundHalfToEven(v));
}

void Player::MoveCharacter() {
    GameObject* body = playerMovement.get();
    // In motion the button stays under the shadow joint but takes the rotation of the current
    // tile; LastWaypointActions puts it on the tile itself at the end.
    if (button && shadowJoint)
        button->SetPositionAndRotation(shadowJoint->position(), currentWaypoint->gameObject().rotation());
    if (!body) return;
    const float step = speed * Time::deltaTime();

    switch (movementType) {
        case MovementTypes::normalMovement: {
            Waypoint* next = NextWaypoint();
            if (!next) return;
            const glm::vec3 target = next->position();
            body->SetPosition(math::MoveTowards(body->position(), target, step));
            const float distance = glm::distance(body->position(), target);
            // From half a unit away the next tile carries the character, so between tiles one unit
            // apart the change comes midway. currentWaypoint changes only on arrival.
            if (distance <= 0.5f && master.get() != next) SetMaster(next);
            // Close enough counts as arrived, and the next step begins from that spot. During a
            // tile action the path does not advance from here.
            if (distance <= 0.045f && !TileActionRunning()) WaypointAction();
            break;
        }
        case MovementTypes::stopAtNextTile: {
            // Uses the stored nextWaypoint, which remains when the path is emptied. This mode
            // brings the body to the tile plus an offset and does not advance the path. The
            // distance for the change of master is taken to the tile itself, without the offset.
            Waypoint* next = nextWaypoint.get();
            if (!next) return;
            body->SetPosition(math::MoveTowards(body->position(), next->position() + desiredOffset, step));
            if (glm::distance(body->position(), next->position()) <= 0.5f && master.get() != next)
                SetMaster(next);
            break;
        }
        case MovementTypes::stopAtCurrentTile:
            body->SetPosition(
                math::MoveTowards(body->position(), currentWaypoint->position() + desiredOffset, step));
            break;
        case MovementTypes::noMovement:
            break;
    }
}

bool Player::NextTileSafe() const {
    Waypoint* next = NextWaypoint();
    Waypoint* current = currentWaypoint.get();
    if (!next || !current) return true;

    // A teleport does not cross the space between the tiles, so nothing there can block it and no
    // ray is cast.
    if (!IsMethod(next->moveMethod, PlayerStates::Teleport)) {
        Pathfinder* pathfinder = Pathfinder::Instance();
        const LayerMask mask = pathfinder ? pathfinder->waypointBlockMask : 0;
        const glm::vec3 p = current->position() + kLift;
        const glm::vec3 q = next->position() + kLift;
        const float dy = q.y - p.y;
        const glm::vec3 across{q.x - p.x, 0, q.z - p.z};
        // A climb is tested in two parts, up from this tile and then across at the upper height: a
        // rise of 1 casts 1 unit up and 1 unit across. A smaller rise, such as 0.5, a level step
        // or a drop gets one flat ray at this tile's height.
        if (dy > 0.6f) {
            if (Physics::Raycast(p, math::kUp, dy, mask)) return false;
            if (Physics::Raycast({p.x, q.y, p.z}, across, 1.0f, mask)) return false;
        } else if (dy < 0.6f) {
            if (Physics::Raycast(p, across, 1.0f, mask)) return false;
        } else {
            if (Physics::Raycast(p, q - p, glm::distance(p, q), mask)) return false;
        }
    }

    const Moveable* from = current->globals ? current->globals->myMoveable.get() : nullptr;
    const Moveable* to = next->globals ? next->globals->myMoveable.get() : nullptr;
    // Two tiles on the same moveable, or both on none, keep their places relative to each other.
    // Otherwise each moveable involved has to allow the step.
    if (from == to) return true;
    return (!from || from->SafeToMove()) && (!to || to->SafeToMove());
}

bool Player::CheckPathDistance() const {
    Waypoint* next = NextWaypoint();
    Waypoint* current = currentWaypoint.get();
    if (!next || !current) return true;
    // Compares the offset between the tiles now with the one kept in nextTilePosition. If that was
    // (1, 0, 0) and the next tile has since risen by 0.3, drift.y is 0.3, above 0.25, and the walk
    // stops.
    const glm::vec3 drift = next->position() - current->position() - next->nextTilePosition;
    return std::fabs(drift.x) <= 0.25f && std::fabs(drift.y) <= 0.25f && std::fabs(drift.z) <= 0.25f;
}

// The end of a walk: path empty, no tile action, the character the occupant of its tile.
void Player::EndOfWalk() {
    PlayerManager* party = PlayerManager::Instance();
    // Set before the pad is looked at, because a door pad replaces it with AtDoor_InGame, which
    // the test further down uses to keep the character from sitting.
    playerState = PlayerStates::Idle;
    if (GroundButton* pad = CurrentButton()) {
        if (pad->buttonDoor) {
            SwitchPlayerState(PlayerStates::AtDoor_InGame, false);
        } else if (pad->buttonCheckpoint && pad->player == playerNumber &&
                   pad->currentState != ButtonStates::inactive) {
            Rune* rune = pad->buttonCheckpoint->rune.get();
            if (rune && rune->runeTarget)
                SwitchRotationType(RotationTypes::lookAtTarget, rune->runeTarget.get());
        }
    }
    // A character that stops after the selection has passed to another does not stay ready: its
    // laser platforms are switched back and it sits down, except at a door.
    if (party && party->activePlayer != 0 && party->activePlayer != playerNumber) {
        StartSequence(OpenLaserPlatforms(false));
        if (playerState != PlayerStates::AtDoor_InGame) StartSequence(Sitting_Into());
    }

    moveComplete = true;
    SetBool("Walk", false);
    moveFinishedSetOnce = false;
    moveStartedSetOnce = true;
    SwitchMarkerOff();

    if (party) {
        // The value before the decrement is tested, so 1 means that nobody else is walking any
        // more.
        const int moving = party->playersMoving--;
        // Walks that end within the first second of the level test nothing. ResetPlayer makes
        // EndOfWalk run once without a walk, and that run should not count as a move.
        if (moving == 1 && Time::timeSinceLevelLoad() > 1.0f &&
            party->inputMode != PlayerManager::InputModes::door)
            TestCheckpoint();
    }
    LastWaypointActions();
}

// The last moving character has stopped: a solved section, or one more restore point.
void Player::TestCheckpoint() {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    if (!checkpoints) return;
    Checkpoint* next = checkpoints->NextCheckpoint();
    if (next && next->PlayersOnCheckpoint() == 3) {
        // The door opens; a solved rune checkpoint hands over to the party's rune sequence.
        if (next->checkpointMode == Checkpoint::CheckpointModes::exitDoor) {
            if (Door* door = next->gameObject().GetComponent<Door>()) door->StartSequence(door->OpenDoor());
        } else if (next->checkpointMode == Checkpoint::CheckpointModes::runes) {
            if (PlayerManager* party = PlayerManager::Instance())
                party->StartSequence(party->CheckpointReachedRune());
        }
        // A solved checkpoint saves no restore point and leaves the two lists as they are.
        return;
    }
    Checkpoint* current = checkpoints->CurrentCheckpoint();
    // Saved before the lists are cleared, so they then collect only what is triggered after this
    // restore point.
    if (current) current->SaveRestorePoint();
    leversTriggered.clear();
    sledsTriggered.clear();
    // With a single restore point there is no earlier one to go back to, so undo is not switched
    // on.
    if (current && current->restorePoints.size() > 1) SetUndoButtonInteractable(true);
}

GameObject* Player::CreateTarget(GameObject& followObject) {
    LevelPanels* panels = LevelPanels::Current();
    return panels ? panels->ShowTapTarget(followObject) : nullptr;
}

void Player::LastWaypointActions() {
    WaypointGlobals* tile = CurrentTile();
    if (!tile) return;
    Release(tile);
    // The character has stopped on a tile that belongs to another one, so the tile is closed to
    // walking.
    if (tile->playerUsing != 0 && tile->playerUsing != playerNumber) tile->walkable = false;
    if (button)
        button->SetPositionAndRotation(currentWaypoint->position(), currentWaypoint->gameObject().rotation());
}

// Facing.

void Player::GetNeededRotation() {
    // Going down a ladder or off a booster is done with the back to the next tile, every other
    // step facing it.
    Waypoint* next = NextWaypoint();
    if (!next || !hasMoved) return;
    const int method = next->moveMethod;
    const bool down =
        IsMethod(method, PlayerStates::LadderDown1) || IsMethod(method, PlayerStates::LadderDown2) ||
        IsMethod(method, PlayerStates::LadderDown1_IntoBoosted) ||
        IsMethod(method, PlayerStates::LadderDown2_IntoBoosted) || IsMethod(method, PlayerStates::BoostDown);
    // Set here as well because SwitchRotationType returns early when the type stays the same. On a
    // straight walk every step is lookAtTarget, and without this line the character would keep
    // facing an earlier tile.
    lookTarget = &next->gameObject();
    SwitchRotationType(down ? RotationTypes::lookAwayFromTarget : RotationTypes::lookAtTarget,
                       &next->gameObject());
}

void Player::SwitchRotationType(RotationTypes targetType, GameObject* target) {
    // A request for the type already in force is dropped together with its target, so a caller
    // that wants a new target of the same type has to set lookTarget itself.
    if (!hasMoved || targetType == rotationType) return;
    rotationType = targetType;
    lookTarget = target;
    if (targetType != RotationTypes::lookAtCamera || !target) return;
    GroundButton* pad = CurrentButton();
    if (pad && pad->buttonCheckpoint) {
        // Without a target Turn does nothing, so on a checkpoint pad the character keeps the
        // facing it has.
        lookTarget.reset();
        return;
    }
    const glm::vec3 from = playerMovement ? playerMovement->position() : gameObject().position();
    const glm::quat look = math::LookRotation(Vector3PlayerY(target->position()) - from);
    // Worked out once, not every frame: the camera's direction, level, turned by a random angle of
    // up to 50 degrees to either side.
    targetRotation = math::AngleAxis(static_cast<float>(Random::Range(-50, 50)), math::kUp) * look;
}

void Player::Turn() {
    GameObject* body = playerMovement.get();
    GameObject* target = lookTarget.get();
    if (!body || !target) return;
    const float dt = Time::deltaTime();
    const glm::vec3 bodyPosition = body->position();
    const glm::vec3 aim = Vector3PlayerY(target->position());
    switch (rotationType) {
        case RotationTypes::lookAtTarget:
            // Very near the target the direction is too short to give a steady heading, so the
            // facing is left alone.
            if (glm::distance(aim, bodyPosition) > 0.25f) {
                targetRotation = math::LookRotation(aim - bodyPosition);
                // Covers a share of the remaining angle each frame, 15 / 60 = a quarter at 60
                // frames a second, so the turn slows as it nears its end.
                body->SetRotation(math::Slerp(body->rotation(), targetRotation, 15 * dt));
            }
            break;
        case RotationTypes::lookAwayFromTarget:
            if (glm::distance(aim, bodyPosition) > 0.1f) {
                targetRotation = math::LookRotation(bodyPosition - aim);
                body->SetRotation(math::Slerp(body->rotation(), targetRotation, 15 * dt));
            }
            break;
        case RotationTypes::lookAtCamera:
            body->SetRotation(math::Slerp(body->rotation(), targetRotation, 8 * dt));
            // Within one degree the turn is finished and the target dropped. The difference wraps
            // round, so yaws of 359.5 and 0.2 are 0.7 apart. rotationType stays lookAtCamera, so
            // asking for it again has no effect until another type has been set.
            if (std::fabs(math::DeltaAngle(Yaw(body->rotation()), Yaw(targetRotation))) <= 1.0f)
                lookTarget.reset();
            break;
    }
}

void Player::FaceRuneOrCamera() {
    GroundButton* pad = CurrentButton();
    // Only the character the pad belongs to looks at the rune, and only while the pad is active;
    // in all other cases the camera is the target.
    if (pad && pad->buttonCheckpoint && pad->player == playerNumber && pad->active) {
        Rune* rune = pad->buttonCheckpoint->rune.get();
        if (rune && rune->runeTarget) {
            SwitchRotationType(RotationTypes::lookAtTarget, rune->runeTarget.get());
            return;
        }
    }
    SwitchRotationType(RotationTypes::lookAtCamera, CameraObject());
}

// Resting states and the sequences of selection.

void Player::SwitchPlayerState(PlayerStates targetState, bool instant) {
    // The four resting states below each write all three animator flags, so none is left over from
    // the state before. With instant the clip is also started at once. Any other state is only
    // recorded.
    playerState = targetState;
    switch (targetState) {
        case PlayerStates::Sitting:
            FaceRuneOrCamera();
            if (instant && anim) anim->Play("Sitting_Idle", 0, 0);
            SetBool("DoorMode", false);
            SetBool("Laser", false);
            SetBool("Sitting", true);
            break;
        case PlayerStates::Idle:
            FaceRuneOrCamera();
            if (instant && anim) anim->Play("Idle", 0, 0);
            SetBool("DoorMode", false);
            SetBool("Laser", false);
            SetBool("Sitting", false);
            break;
        case PlayerStates::LaserIdle: {
            SwitchRotationType(RotationTypes::lookAtCamera, CameraObject());
            if (instant && anim) anim->Play("LaserIdle", 0, 0);
            SetBool("DoorMode", false);
            SetBool("Laser", true);
            SetBool("Sitting", false);
            break;
        }
        case PlayerStates::AtDoor_InGame: {
            GroundButton* pad = CurrentButton();
            GroundButtonDoor* door = pad ? pad->buttonDoor.get() : nullptr;
            if (door && door->innerLine)
                SwitchRotationType(RotationTypes::lookAtTarget, &door->innerLine->gameObject());
            if (instant && anim) anim->Play("DoorUnlockIdle", 0, 1);
            SetBool("DoorMode", true);
            SetBool("Laser", false);
            SetBool("Sitting", false);
            break;
        }
        default:
            break;
    }
}

Sequence Player::Sitting_Into() {
    // A walk that has not started is given up with the selection, so that its
    // tiles are not held for a walk that may never come.
    DropPendingPath();
    // Already at rest. The pending path above is dropped even so, since a seated character can
    // hold one.
    if (playerState == PlayerStates::Sitting || playerState == PlayerStates::Sitting_Boosting ||
        playerState == PlayerStates::LaserIdle)
        co_return;
    SwitchMarkerOff();
    FaceRuneOrCamera();
    const bool onLaserBridge = currentWaypoint && currentWaypoint->Is(TileType::LaserBridge);
    if (!boostedMode) {
        // Closes the tile while the character settles; the end of the sequence opens it again. A
        // boosted character changes neither the tile nor its own state.
        if (WaypointGlobals* tile = CurrentTile()) tile->walkable = false;
        playerState = onLaserBridge ? PlayerStates::LaserIdle : PlayerStates::Sitting;
    }
    if (!moveComplete) {
        // Not immediate, so the head of the path is kept while the rest is released.
        StopCurrentMove(false, false);
        co_await Wait(0.2f);
    }
    PlayerManager* party = PlayerManager::Instance();
    // Tile, bridge and selection are read again because each may have changed during the wait. A
    // character selected again in the meantime does not sit, and one on a laser bridge rests in
    // its laser pose.
    const bool laser = currentWaypoint && currentWaypoint->Is(TileType::LaserBridge);
    if (!laser && !(party && party->activePlayer == playerNumber)) SetBool("Sitting", true);
    if (!boostedMode) {
        WaypointGlobals* tile = CurrentTile();
        // Opened only if this character still occupies the tile, so a tile held by another one
        // stays closed.
        if (tile && !tile->walkable && tile->playerUsing == playerNumber) tile->walkable = true;
    }
}

Sequence Player::Sitting_OutOf() {
    SetBool("Sitting", false);
    SetBool("Laser", false);
    // Until this wait is over playerState keeps its old value, and Update does not walk a path
    // while it is Sitting. If the selection has moved on by then, the state is left alone.
    co_await Wait(0.15f);
    PlayerManager* party = PlayerManager::Instance();
    if (party && party->activePlayer == playerNumber) playerState = PlayerStates::Idle;
}

Sequence Player::PlayerNope() {
    PlaySoundEffect("event:/SFX/InGame/Path Fail");
    // Clears the opposite flag first, so the two reactions are not both asked for. The flag itself
    // is a short pulse, up for 0.1 seconds and then down, so that it can be raised again;
    // PlayerReselect mirrors this.
    SetBool("Reselect", false);
    SetBool("Nope", true);
    co_await Wait(0.1f);
    SetBool("Nope", false);
}

Sequence Player::PlayerReselect() {
    PlaySoundEffect("event:/SFX/InGame/Character Selected");
    SetBool("Nope", false);
    SetBool("Reselect", true);
    co_await Wait(0.1f);
    SetBool("Reselect", false);
}

void Player::LockBooster(bool locked) {
    WaypointGlobals* tile = CurrentTile();
    if (!tile) return;
    if (locked) {
        tile->walkable = false;
        return;
    }
    PlayerManager* party = PlayerManager::Instance();
    // Unlocking is refused while the character that reserved the tile still has it ahead on its
    // path, not counting the head. Otherwise the tile opens and whatever reservation was left is
    // cleared.
    const int reserver = tile->playerPathUsing;
    if (party && reserver > 0 && reserver < static_cast<int>(party->player.size())) {
        Player* other = party->player[static_cast<size_t>(reserver)].get();
        if (other && other->PathHolds(tile, 1)) return;
    }
    tile->walkable = true;
    tile->playerPathUsing = 0;
}

// Level start and end.

void Player::ResetPlayer() {
    boost = "Boost";
    boostAction = "BoostAction";
    myBooster.clear();
    thePath.clear();
    leversTriggered.clear();
    sledsTriggered.clear();
    moveComplete = true;
    canControl = true;

    // The start tile is the first one in the checkpoint whose playerSpecificTile is this
    // character's number. If none matches, the character stays with the tile it had.
    if (CheckpointManager* checkpoints = CheckpointManager::Instance())
        if (Checkpoint* current = checkpoints->CurrentCheckpoint())
            for (const Ref<Waypoint>& tile : current->waypoints)
                if (tile && tile->globals && tile->globals->playerSpecificTile == playerNumber) {
                    currentWaypoint = tile;
                    break;
                }
    GameObject* body = playerMovement.get();
    WaypointGlobals* tile = CurrentTile();
    if (tile) {
        // The order matters: SetMaster moves the root to the tile but keeps the body where it was
        // in the world, and only the zero local position after it brings the body along.
        tile->SetPlayerUsing(playerNumber);
        SetMaster(currentWaypoint.get());
        if (body) body->SetLocalPosition(glm::vec3(0));
    }
    // Both flags are up, so the first frame at rest runs EndOfWalk once, and the first path still
    // goes through StartWalk.
    moveFinishedSetOnce = true;
    moveStartedSetOnce = true;
    if (tile && body) {
        const glm::vec3 euler = math::EulerAngles(currentWaypoint->gameObject().rotation());
        // The starting yaw is a quarter turn less than the tile's: a tile at 90 degrees gives a
        // body at 0.
        body->SetRotation(math::Euler({euler.x, euler.y - 90, euler.z}));
    }

    // Until StartWalk sets this again, requests for a new facing are ignored and the starting one
    // is not replaced by them.
    hasMoved = false;
    playerState = PlayerStates::Sitting;
    if (anim) {
        anim->Rebind();
        anim->Play("Wait_For_Parameters", 0, 0);
    }

    // Without a GameManager the state counts as MainMenu, which sets no flags. The InGame case can
    // therefore use game without a test.
    GameManager* game = GameManager::Instance();
    switch (game ? game->gameState : GameStates::MainMenu) {
        case GameStates::Credits:
            // A random starting point in the clip keeps several idle characters from moving in
            // step.
            if (anim) anim->Play("Idle", 0, Random::Value());
            SetBool("Sitting", false);
            break;
        case GameStates::Outro:
            SetBool("Sitting", false);
            SetInteger("Victory", playerNumber);
            break;
        case GameStates::InGame:
            SetBool("Walk", false);
            // Only checkpoint 0 has the character walk in, with the clip its start tile names.
            // Later checkpoints put it straight in place.
            if (game->CurrentCheckpoint != 0) {
                SetInteger("EntryClip", 0);
                SetBool("UseWalkIn", false);
            } else {
                SetInteger("EntryClip", tile ? tile->animClip : 0);
                SetBool("UseWalkIn", true);
            }
            break;
        default:
            break;
    }

    // Works on the current tile and on thePath, so it has to come after the start tile was chosen
    // and the old path cleared.
    LockBooster(false);
    boostedMode = false;
    StopTileAction();
    SwitchMovementType(MovementTypes::normalMovement);
    if (PlayerManager* party = PlayerManager::Instance()) speed = party->playerSpeed;
    if (playerAppearance) playerAppearance->ResetPlayerAppearance();
}

void Player::StopLevel() {
    // Without a master Update returns at once, so the character neither walks nor turns until
    // SetMaster gives it a tile again.
    master.reset();
    StopTileAction();
}

}  // namespace trio
