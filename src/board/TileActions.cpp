// The character's steps that are not plain walks (tile actions: one routine
// per move family, chosen by the step's move method from a table), the stack
// operations of boosting, collapsing bridges and laser platforms.
#include <algorithm>
#include <cmath>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;
using MovementTypes = Player::MovementTypes;

// The timings of the tile actions. The body's animations carry a step; the
// sequences wait on game time where the body holds or moves at a set speed,
// and on the animation's progress (the fraction of its current state) where
// the animation decides. Speeds are shares of the party's walking speed.

// JumpToNext: from the top of one character onto another (or a raised lever).
// The body crouches where it stands before it leaves its carrier.
constexpr float kJumpCrouch = 0.15f;
// The jump covers the way at half the walking pace.
constexpr float kJumpSpeed = 0.5f;
// The take-off, before the landing is watched for.
constexpr float kJumpTakeOff = 0.25f;
// The body has landed once the jump's state has played this far.
constexpr float kJumpLanded = 0.7f;

// HopDown: off the top of a character; the walk then goes on.
constexpr float kHopDownSpeed = 0.6f;
// The drop, after which the body walks on at full pace.
constexpr float kHopDownDrop = 0.3f;

// HopUp: from the ground onto a character or a raised lever.
constexpr float kHopUpSpeed = 0.27f;
// The body gathers itself before it rises.
constexpr float kHopUpGather = 0.2f;
// The feet land here: the character below starts carrying this one.
constexpr float kHopUpLanding = 0.3f;
// The body stands on top.
constexpr float kHopUpDone = 0.9f;

// HopOver: onto or off a weighted platform or sled.
constexpr float kHopOverSpeed = 0.4f;
// In the air: the character is handed to the tile ahead midway.
constexpr float kHopOverFlight = 0.3f;
// The body has landed.
constexpr float kHopOverDone = 0.9f;
// The landing settles before the next step.
constexpr float kHopOverSettle = 0.08f;

// Ladders: the body turns to the ladder and takes hold before the climb.
constexpr float kLadderTakeHold = 0.6f;

// BoostUp: climbing onto another character; the body reaches up first.
constexpr float kBoostUpReach = 0.4f;
// BoostDown: down one level onto a character (or a raised lever). From the
// top of a stack the body readies itself this long before the climb.
constexpr float kBoostDownFromBoosted = 1.0f;
// From the ground it leans out towards the character below...
constexpr float kBoostDownLean = 0.25f;
// ...who starts carrying it once the lean has played this far.
constexpr float kBoostDownCarried = 0.45f;

// Climb (ladders and boosts): the character is handed to the next tile
// partway through the climb, once the body has left the tile it climbs from.
constexpr float kClimbHandOver = 0.4f;
// The climb's state has played to its end.
constexpr float kClimbDone = 1.0f;
// A frame's pause with the body placed on the tile, before the next step.
constexpr float kClimbSettle = 0.01f;

// The lever tail: the body reaches for the lever, then pulls it (the
// animation's event does the pulling) until the pull has played this far.
constexpr float kLeverReach = 0.3f;
constexpr float kLeverPulled = 0.9f;

// Laser platforms open one by one, this far apart, their sound rising in
// pitch by kLaserPitchStep per place in the checkpoint's list.
constexpr float kLaserInterval = 0.1f;
constexpr float kLaserPitchStep = 0.2f;
// A level's first seconds are quiet: the platforms set themselves up silently.
constexpr float kLaserQuietTime = 2.0f;

// A board without a party walks at the party's default speed.
constexpr float kDefaultWalkingSpeed = 3.5f;

float PlayerSpeed() {
    PlayerManager* party = PlayerManager::Instance();
    return party ? party->playerSpeed : kDefaultWalkingSpeed;
}

// A lever that a step onto it would pull: raised until it is activated.
bool IsUnpulledLever(const Waypoint* option) {
    return option && option->Is(TileType::Lever) && !option->activated;
}

bool SameTile(const Waypoint* a, const Waypoint* b) {
    return a && b && &a->gameObject() == &b->gameObject();
}

}  // namespace

// Tile actions.

void Player::StartTileAction(int moveMethod) {
    StopTileAction();
    const SequenceId id = StartSequence(TileAction(moveMethod));
    // A teleport has already finished (and started the next step).
    if (IsRunning(id)) tileActionSequence = id;
}

void Player::FinishTileAction() {
    tileActionSequence = 0;
    if (!thePath.empty()) WaypointAction();
}

Player::TileRoutine Player::TileActionRoutine(PlayerStates method) {
    using S = PlayerStates;
    static constexpr std::pair<PlayerStates, TileRoutine> kRoutines[] = {
        {S::Teleport, &Player::Teleport},
        {S::JumpToNext, &Player::JumpToNext},
        {S::HopDown, &Player::HopDown},
        {S::HopUp, &Player::HopUp},
        {S::HopOver, &Player::HopOver},
        {S::LadderUp1, &Player::LadderClimb},
        {S::LadderUp2, &Player::LadderClimb},
        {S::LadderDown1, &Player::LadderClimb},
        {S::LadderDown2, &Player::LadderClimb},
        {S::LadderUp1_IntoBoosted, &Player::LadderClimb},
        {S::LadderUp2_IntoBoosted, &Player::LadderClimb},
        {S::LadderDown1_IntoBoosted, &Player::LadderClimb},
        {S::LadderDown2_IntoBoosted, &Player::LadderClimb},
        {S::BoostUp, &Player::BoostUp},
        {S::BoostDown, &Player::BoostDown},
        {S::BoostUp_IntoBoosted, &Player::BoostUp},
    };
    for (const auto& [family, routine] : kRoutines)
        if (family == method) return routine;
    return nullptr;
}

Sequence Player::TileAction(int option) {
    const Ref<Waypoint> next = NextWaypoint();
    const Ref<Waypoint> current = currentWaypoint;
    if (!next || !current) co_return;

    // The start of every tile action.
    if (playerState == PlayerStates::AtDoor_InGame) SetBool("DoorMode", false);
    if (option >= 0 && option <= MoveMethod(PlayerStates::AtDoor_InGame))
        playerState = static_cast<PlayerStates>(option);
    const int height = math::RoundHalfToEven(next->position().y - current->position().y);
    SetInteger("Height", height);
    SetBool("FromBoosted", boostedMode);
    WaypointGlobals* nextTile = next->globals.get();
    bool intoBoosted = false;
    if (nextTile && nextTile->playerUsing != 0) {
        intoBoosted = true;
    } else if (IsUnpulledLever(next.get())) {
        intoBoosted = true;
        if (nextTile) nextTile->SetPlayerUsing(playerNumber);
        if (auto* lever = dynamic_cast<Lever*>(next.get())) leversTriggered.emplace_back(lever);
    }
    SetBool("IntoBoosted", intoBoosted);

    const PlayerStates method = static_cast<PlayerStates>(option);
    if (const TileRoutine routine = TileActionRoutine(method))
        co_await (this->*routine)(TileStep{method, next, height, PlayerSpeed()});
}

Sequence Player::Teleport(TileStep step) {
    const Ref<Waypoint>& next = step.next;
    GameObject* body = playerMovement.get();
    // The last step of a path leaves the body facing as it was.
    if (Waypoint* after = thePath.size() > 1 ? thePath[1].get() : nullptr) {
        LookAt(&after->gameObject());
        glm::vec3 onward = after->position() - next->position();
        onward.y = 0;
        if (body && glm::length(onward) > 1e-4f) body->SetRotation(math::LookRotation(onward));
    }
    if (body) body->SetPosition(next->position());
    FinishTileAction();
    co_return;
}

Sequence Player::JumpToNext(TileStep step) {
    SwitchMovementType(MovementTypes::stopAtCurrentTile);
    co_await Wait(kJumpCrouch);
    SwitchMovementType(MovementTypes::stopAtNextTile);
    SetBool("UseBoost", true);
    boostedMode = true;
    speed = step.walking * kJumpSpeed;
    co_await Wait(kJumpTakeOff);
    co_await WaitForAnimation(kJumpLanded);
    SetBool("UseBoost", false);
    SetInteger(boostAction, 0);
    co_await LeverTail(step.next);
    FinishTileAction();
}

Sequence Player::HopDown(TileStep step) {
    SetBool("UseBoost", true);
    SwitchMovementType(MovementTypes::normalMovement);
    boostedMode = false;
    speed = step.walking * kHopDownSpeed;
    co_await Wait(kHopDownDrop);
    speed = step.walking;
    SetBool("UseBoost", false);
    SetBool("Walk", true);
    // The walk goes on: the body's arrival takes the next step.
    tileActionSequence = 0;
}

Sequence Player::HopUp(TileStep step) {
    SwitchMovementType(MovementTypes::stopAtNextTile);
    boostedMode = true;
    SetBool("Walk", false);
    speed = step.walking * kHopUpSpeed;
    co_await Wait(kHopUpGather);
    co_await WaitForAnimation(kHopUpLanding);
    if (Player* lower = OtherOccupant(nextWaypoint.get())) lower->SetBool("Boosting", true);
    co_await WaitForAnimation(kHopUpDone);
    co_await LeverTail(step.next);
    FinishTileAction();
}

Sequence Player::HopOver(TileStep step) {
    SwitchMovementType(MovementTypes::stopAtNextTile);
    SetBool("Hop", true);
    speed = step.walking * kHopOverSpeed;
    co_await Wait(kHopOverFlight);
    SetMaster(nextWaypoint.get());
    SetBool("Walk", thePath.size() > 1);
    co_await WaitForAnimation(kHopOverDone);
    speed = step.walking;
    SetBool("Hop", false);
    BoardSled(nextWaypoint.get());
    co_await Wait(kHopOverSettle);
    FinishTileAction();
}

void Player::BoardSled(Waypoint* boarded) {
    if (!boarded || !boarded->Is(TileType::Sled) || !boarded->globals) return;
    if (auto* sled = dynamic_cast<MoveableSled*>(boarded->globals->myMoveable.get())) {
        sledsTriggered.emplace_back(sled);
        LookAt(sled->lookTarget.get());
    }
}

Sequence Player::LadderClimb(TileStep step) {
    SwitchMovementType(MovementTypes::stopAtCurrentTile);
    SetBool("Walk", false);
    SetBool("UseLadder", true);
    boostedMode = step.method >= PlayerStates::LadderUp1_IntoBoosted;
    co_await Wait(kLadderTakeHold);
    co_await Climb(true, step.height);
    SetBool("UseLadder", false);
    co_await LeverTail(step.next);
    FinishTileAction();
}

Sequence Player::BoostUp(TileStep step) {
    SetBool("UseBoost", true);
    SwitchMovementType(MovementTypes::stopAtCurrentTile);
    boostedMode = step.method == PlayerStates::BoostUp_IntoBoosted;
    co_await Wait(kBoostUpReach);
    co_await Climb(false, step.height);
    SetBool("UseBoost", false);
    co_await LeverTail(step.next);
    FinishTileAction();
}

Sequence Player::BoostDown(TileStep step) {
    SetBool("UseBoost", true);
    SwitchMovementType(MovementTypes::stopAtCurrentTile);
    if (boostedMode) {
        SetBool("Walk", false);
        co_await Wait(kBoostDownFromBoosted);
    } else {
        boostedMode = true;
        SetBool("Walk", false);
        co_await Wait(kBoostDownLean);
        co_await WaitForAnimation(kBoostDownCarried);
        if (Player* lower = OtherOccupant(nextWaypoint.get())) lower->SetBool("Boosting", true);
    }
    co_await Climb(false, step.height);
    SetBool("UseBoost", false);
    co_await LeverTail(step.next);
    FinishTileAction();
}

// The step ends on a raised lever: the body pulls it (the animation event does
// the pulling) and the character ends on the ground.
Sequence Player::LeverTail(Ref<Waypoint> next) {
    if (!IsUnpulledLever(next.get())) co_return;
    SetBool("IntoBoosted", false);
    SetBool("FromBoosted", false);
    SetBool("Lever", true);
    co_await Wait(kLeverReach);
    co_await WaitForAnimation(kLeverPulled);
    boostedMode = false;
    SetBool("Lever", false);
}

// Ladders and boosts: the body holds beside the next tile, at the height it
// climbs from, while the animation carries it; then it stands on the tile.
Sequence Player::Climb(bool ladder, int height) {
    const Ref<Waypoint> next = nextWaypoint;
    const Ref<Waypoint> current = currentWaypoint;
    if (!next || !current) co_return;
    glm::vec3 back = current->position() - next->position();
    back = glm::length(back) > 0 ? glm::normalize(back) : glm::vec3(0);
    SwitchMovementType(MovementTypes::stopAtNextTile, glm::vec3(back.x, static_cast<float>(-height), back.z));
    if (ladder) {
        WaypointGlobals* tile = current->globals.get();
        if (tile && tile->playerUsing == playerNumber) {
            tile->playerUsing = 0;
            tile->walkable = true;
            // A path re-planned during the climb may lead back over the tile left,
            // and another character may have reserved it since.
            if (!PathHolds(tile)) Release(tile);
        }
    }
    co_await WaitForAnimation(kClimbHandOver);
    if (next) SetMaster(next.get());
    co_await WaitForAnimation(kClimbDone);
    if (next && playerMovement) playerMovement->SetPosition(next->position());
    SwitchMovementType(MovementTypes::noMovement);
    co_await Wait(kClimbSettle);
}

Sequence Player::WaitForAnimation(float percentComplete) {
    co_await NextFrame();
    if (Animator* body = anim.get()) co_await trio::WaitForAnimation(*body, 0, percentComplete);
}

void Player::LookAt(GameObject* target) {
    if (!hasMoved || !target) return;
    lookTarget = target;
    SwitchRotationType(RotationTypes::lookAtTarget, target);
}

Player* Player::OtherOccupant(const Waypoint* tile) const {
    PlayerManager* party = PlayerManager::Instance();
    if (!party || !tile || !tile->globals) return nullptr;
    const int occupant = tile->globals->playerUsing;
    if (occupant <= 0 || occupant >= static_cast<int>(party->player.size())) return nullptr;
    Player* other = party->player[static_cast<size_t>(occupant)].get();
    return other == this ? nullptr : other;
}

Sequence Player::PauseCanControl(float theTime) {
    canControl = false;
    co_await Wait(theTime);
    canControl = true;
}

// Boosting.

void Player::UseBooster(bool use) {
    if (myBooster.empty()) return;
    // A booster recorded by a stack left without a hop (through a portal, say)
    // may be walking by now: it carries nobody, and its walk is left alone.
    Player* booster = myBooster.front().get();
    if (booster && !booster->moveComplete) booster = nullptr;
    if (use) {
        if (booster) {
            booster->SetBool("Boosting", true);
            booster->playerState = PlayerStates::Sitting_Boosting;
        }
        return;
    }
    if (booster) {
        booster->SetBool("Boosting", false);
        // The selected character is left standing, so that it can still be sent.
        PlayerManager* party = PlayerManager::Instance();
        const bool selected = party && party->activePlayer == booster->playerNumber;
        booster->playerState = selected ? PlayerStates::Idle : PlayerStates::Sitting;
    }
    myBooster.erase(myBooster.begin());
}

// Collapsing bridges.

trio::CollapseBridge* Player::BridgeOf(const Waypoint* tile) const {
    if (!tile || !tile->Is(TileType::CollapseBridge)) return nullptr;
    GameObject* parent = tile->gameObject().parent();
    return parent ? parent->GetComponent<trio::CollapseBridge>() : nullptr;
}

void Player::CollapseBridge() {
    Waypoint* tile = currentWaypoint.get();
    trio::CollapseBridge* bridge = BridgeOf(tile);
    if (!bridge) {
        Log::Line("Missing collapse bridge on " +
                  (tile ? tile->gameObject().name() : std::string("no tile")));
        return;
    }
    if (WaypointGlobals* record = tile->globals.get()) {
        record->playerUsing = 0;
        record->walkable = false;
    }
    const Waypoint* came = previousWaypoint.get();
    const char* trigger = nullptr;
    if (SameTile(came, bridge->waypointStart.get())) {
        bridge->stopTarget = bridge->waypointEnd;
        trigger = "CollapseR";
    } else if (SameTile(came, bridge->waypointEnd.get())) {
        bridge->stopTarget = bridge->waypointStart;
        trigger = "CollapseL";
    } else {
        trigger = bridge->stopTarget.get() == bridge->waypointStart.get() ? "CollapseL" : "CollapseR";
    }
    if (tile->activatedAnimator) tile->activatedAnimator->SetTrigger(trigger);
    tile->activated = true;
}

// Laser platforms.

Sequence Player::OpenLaserPlatforms(bool open) {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    const Ref<Checkpoint> checkpoint = checkpoints ? checkpoints->NextCheckpoint() : nullptr;
    if (!checkpoint) co_return;
    for (size_t i = 0; checkpoint && i < checkpoint->laserPlatforms.size(); ++i) {
        const Ref<LaserPlatform> platform = checkpoint->laserPlatforms[i];
        if (!platform || !platform->globals || platform->globals->playerSpecificTile != playerNumber)
            continue;
        co_await Wait(kLaserInterval);
        if (!platform) continue;
        const float pitch = static_cast<float>(i) * kLaserPitchStep;
        if (Time::timeSinceLevelLoad() > kLaserQuietTime) {
            if (open && !platform->activated)
                PlaySoundEffect(LaserOpenSound, "Pitch", pitch);
            else if (!open && platform->activated)
                PlaySoundEffect(LaserCloseSound, "Pitch", pitch);
        }
        platform->ActivateTile(open);
        if (SameTile(currentWaypoint.get(), platform.get())) SetBool("Laser", !open);
    }
}

}  // namespace trio
