// The character's steps that are not plain walks (tile actions), the stack
// operations of boosting, collapsing bridges and laser platforms: the parts of
// Player that carry out a step by its move method.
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

float PlayerSpeed() {
    PlayerManager* party = PlayerManager::Instance();
    return party ? party->playerSpeed : 3.5f;
}

// A lever that a step onto it would pull: raised until it is activated.
bool IsUnpulledLever(const Waypoint* option) {
    return option && option->Is(TileType::Lever) && !option->activated;
}

bool SameTile(const Waypoint* a, const Waypoint* b) {
    return a && b && &a->gameObject() == &b->gameObject();
}

void PlaySound(std::string_view path, std::string_view parameter, float value) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path, parameter, value);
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

    const float walking = PlayerSpeed();
    switch (static_cast<PlayerStates>(option)) {
        case PlayerStates::Teleport: {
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
        case PlayerStates::JumpToNext:
            SwitchMovementType(MovementTypes::stopAtCurrentTile);
            co_await Wait(0.15f);
            SwitchMovementType(MovementTypes::stopAtNextTile);
            SetBool("UseBoost", true);
            boostedMode = true;
            speed = walking * 0.5f;
            co_await Wait(0.25f);
            co_await WaitForAnimation(0.7f);
            SetBool("UseBoost", false);
            SetInteger(boostAction, 0);
            co_await LeverTail(next);
            FinishTileAction();
            co_return;
        case PlayerStates::HopDown:
            SetBool("UseBoost", true);
            SwitchMovementType(MovementTypes::normalMovement);
            boostedMode = false;
            speed = walking * 0.6f;
            co_await Wait(0.3f);
            speed = walking;
            SetBool("UseBoost", false);
            SetBool("Walk", true);
            // The walk goes on: the body's arrival takes the next step.
            tileActionSequence = 0;
            co_return;
        case PlayerStates::HopUp:
            SwitchMovementType(MovementTypes::stopAtNextTile);
            boostedMode = true;
            SetBool("Walk", false);
            speed = walking * 0.27f;
            co_await Wait(0.2f);
            co_await WaitForAnimation(0.3f);
            if (Player* lower = OtherOccupant(nextWaypoint.get())) lower->SetBool("Boosting", true);
            co_await WaitForAnimation(0.9f);
            co_await LeverTail(next);
            FinishTileAction();
            co_return;
        case PlayerStates::HopOver: {
            SwitchMovementType(MovementTypes::stopAtNextTile);
            SetBool("Hop", true);
            speed = walking * 0.4f;
            co_await Wait(0.3f);
            SetMaster(nextWaypoint.get());
            SetBool("Walk", thePath.size() > 1);
            co_await WaitForAnimation(0.9f);
            speed = walking;
            SetBool("Hop", false);
            Waypoint* boarded = nextWaypoint.get();
            if (boarded && boarded->Is(TileType::Sled) && boarded->globals) {
                if (auto* sled = dynamic_cast<MoveableSled*>(boarded->globals->myMoveable.get())) {
                    sledsTriggered.emplace_back(sled);
                    LookAt(sled->lookTarget.get());
                }
            }
            co_await Wait(0.08f);
            FinishTileAction();
            co_return;
        }
        case PlayerStates::LadderUp1:
        case PlayerStates::LadderUp2:
        case PlayerStates::LadderDown1:
        case PlayerStates::LadderDown2:
        case PlayerStates::LadderUp1_IntoBoosted:
        case PlayerStates::LadderUp2_IntoBoosted:
        case PlayerStates::LadderDown1_IntoBoosted:
        case PlayerStates::LadderDown2_IntoBoosted:
            SwitchMovementType(MovementTypes::stopAtCurrentTile);
            SetBool("Walk", false);
            SetBool("UseLadder", true);
            boostedMode = option >= MoveMethod(PlayerStates::LadderUp1_IntoBoosted);
            co_await Wait(0.6f);
            co_await Climb(true, height);
            SetBool("UseLadder", false);
            co_await LeverTail(next);
            FinishTileAction();
            co_return;
        case PlayerStates::BoostUp:
        case PlayerStates::BoostUp_IntoBoosted:
            SetBool("UseBoost", true);
            SwitchMovementType(MovementTypes::stopAtCurrentTile);
            boostedMode = option == MoveMethod(PlayerStates::BoostUp_IntoBoosted);
            co_await Wait(0.4f);
            co_await Climb(false, height);
            SetBool("UseBoost", false);
            co_await LeverTail(next);
            FinishTileAction();
            co_return;
        case PlayerStates::BoostDown:
            SetBool("UseBoost", true);
            SwitchMovementType(MovementTypes::stopAtCurrentTile);
            if (boostedMode) {
                SetBool("Walk", false);
                co_await Wait(1.0f);
            } else {
                boostedMode = true;
                SetBool("Walk", false);
                co_await Wait(0.25f);
                co_await WaitForAnimation(0.45f);
                if (Player* lower = OtherOccupant(nextWaypoint.get())) lower->SetBool("Boosting", true);
            }
            co_await Climb(false, height);
            SetBool("UseBoost", false);
            co_await LeverTail(next);
            FinishTileAction();
            co_return;
        default:
            co_return;
    }
}

// The step ends on a raised lever: the body pulls it (the animation event does
// the pulling) and the character ends on the ground.
Sequence Player::LeverTail(Ref<Waypoint> next) {
    if (!IsUnpulledLever(next.get())) co_return;
    SetBool("IntoBoosted", false);
    SetBool("FromBoosted", false);
    SetBool("Lever", true);
    co_await Wait(0.3f);
    co_await WaitForAnimation(0.9f);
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
            tile->playerPathUsing = 0;
        }
    }
    co_await WaitForAnimation(0.4f);
    if (next) SetMaster(next.get());
    co_await WaitForAnimation(1.0f);
    if (next && playerMovement) playerMovement->SetPosition(next->position());
    SwitchMovementType(MovementTypes::noMovement);
    co_await Wait(0.01f);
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
    Player* booster = myBooster.front().get();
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
        co_await Wait(0.1f);
        if (!platform) continue;
        const float pitch = static_cast<float>(i) * 0.2f;
        if (Time::timeSinceLevelLoad() > 2.0f) {
            if (open && !platform->activated)
                PlaySound(LaserOpenSound, "Pitch", pitch);
            else if (!open && platform->activated)
                PlaySound(LaserCloseSound, "Pitch", pitch);
        }
        platform->ActivateTile(open);
        if (SameTile(currentWaypoint.get(), platform.get())) SetBool("Laser", !open);
    }
}

}  // namespace trio
