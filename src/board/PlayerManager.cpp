/*
 * Runs the party of three: it prepares the characters for a scene, moves the selection between
 * them and decides what taps may do. ResetSettings sets the shared switches, resets the characters
 * and then goes through SwitchPlayer to make the first selection. SwitchPlayer updates
 * activePlayer, wakes whatever follows the selection, and then passes the change on to looks,
 * animators and sitting sequences. Timed work, such as delayed input modes and the rune
 * checkpoint, runs as sequences that change the same fields after their waits.
 */
#include "board/PlayerManager.h"

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

constexpr std::string_view kSelectedSound = "event:/SFX/InGame/Character Selected";

// The camera of the object tagged "MainCamera"; none when no enabled camera carries the tag.
Camera* TaggedMainCamera() {
    for (Camera* camera : Camera::allCameras())
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
    return nullptr;
}

}  // namespace

void PlayerManager::Awake() {
    // The provider asks for the instance each time it is called instead of capturing this object,
    // so a duplicate that is about to be destroyed never hands itself out.
    PartyControl::Provide([]() -> PartyControl* { return PlayerManager::Instance(); });
    ClaimSingleton();
}

void PlayerManager::OnEnable() {
    if (!gameManager) gameManager = GameManager::Instance();
}

void PlayerManager::Describe(Fields& f) {
    f("playerSpeed", playerSpeed);
    f("camera", camera);
    f("player", player);
    f("nextCharacterSwitchInterval", nextCharacterSwitchInterval);
    f("checkpoint_canMovePlayers", checkpoint_canMovePlayers);
    f("popup_canSwitchPlayers", popup_canSwitchPlayers);
    f("popup_canMovePlayers", popup_canMovePlayers);
    f("inputMode", inputMode);
}

Player* PlayerManager::ActivePlayer() const {
    return GetPlayer(activePlayer);
}

Player* PlayerManager::GetPlayer(int number) const {
    // The range test comes before the cast to size_t, where a negative number would turn into a
    // huge index.
    if (number <= 0 || number >= static_cast<int>(player.size())) return nullptr;
    return player[static_cast<size_t>(number)].get();
}

// Level start.

void PlayerManager::ResetSettings() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    switch (game->gameState) {
        case GameStates::Credits:
        case GameStates::Outro:
            inputMode = InputModes::noInput;
            game->CurrentCheckpoint = 0;
            for (int n = 1; n <= 3; ++n)
                if (Player* p = GetPlayer(n)) p->ResetPlayer();
            return;
        case GameStates::InGame:
            break;
        default:
            return;
    }

    nextCharacterSwitchTime = 0;
    checkpoint_canMovePlayers = true;
    popup_canMovePlayers = true;
    popup_canSwitchPlayers = Players::All;
    // When no tagged camera is found, the camera from before is kept.
    if (Camera* main = TaggedMainCamera()) camera = main;
    // Each character's first frame ends a walk of its own and counts down once
    // (three in every level of the game; a test board may hold fewer).
    playersMoving = 0;
    for (int n = 1; n <= 3; ++n)
        if (GetPlayer(n)) ++playersMoving;

    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
    // Compares the checkpoint object itself with the last list entry. With no manager, no current
    // checkpoint or an empty list this is false, and the normal input mode follows.
    const bool atLastCheckpoint =
        current && !checkpoints->checkpoints.empty() && checkpoints->checkpoints.back().get() == current;
    if (atLastCheckpoint)
        SwitchInputMode(InputModes::door, 0.5f);
    else
        SwitchInputMode(InputModes::normal, game->CurrentCheckpoint != 0 ? 0.5f : 5.0f);

    for (int n = 1; n <= 3; ++n)
        if (Player* p = GetPlayer(n)) p->ResetPlayer();
    // Cleared so that the SwitchPlayer call below sees a real change. If the same character were
    // still active from the last level, that call would take the reselect branch and skip the
    // highlight and standing up.
    activePlayer = 0;
    selectionFollowers.WakeAll();

    const int first = FirstSelection();
    // With the bodies switched off nobody is selected: activePlayer stays 0 and ActivePlayer
    // returns null until a later SwitchPlayer.
    if (game->TurnPlayersOffInstantly) {
        for (int n = 1; n <= 3; ++n)
            if (Player* p = GetPlayer(n); p && p->playerMovement) p->playerMovement->SetActive(false);
    } else {
        SwitchPlayer(first, true, true);
    }

    // Comes last, after the characters have been reset and the first selection made, so the
    // restore point is taken from the prepared party.
    if (current) current->SaveRestorePoint();
}

// The character selected first: the one named by the last entry tile (animClip
// 2) of the checkpoint the party starts from, else the blue character.
int PlayerManager::FirstSelection() const {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    GameManager* game = GameManager::Instance();
    if (!checkpoints || !game) return 2;
    Checkpoint* from =
        game->CurrentCheckpoint != 0 ? checkpoints->PreviousCheckpoint() : checkpoints->CurrentCheckpoint();
    int first = 2;
    // There is no early exit, so a later matching tile replaces an earlier one: entry tiles for
    // characters 1 and then 3 select 3.
    if (from)
        for (const Ref<Waypoint>& tile : from->waypoints)
            if (tile && tile->globals && tile->globals->animClip == 2)
                first = tile->globals->playerSpecificTile;
    // A tile may name no valid character; 0 or 4, for example, falls back to 2.
    return first >= 1 && first <= 3 ? first : 2;
}

// Selection.

void PlayerManager::SwitchPlayer(int pNum, bool stopMove, bool forceSwitch) {
    // With an interval of 0.2 s and a change at 10.0, a request at 10.1 is dropped and one at 10.3
    // goes through. Picking the active character again is held back in the same way, but does not
    // restart the interval.
    if (Time::time() < nextCharacterSwitchTime && !forceSwitch) return;
    Player* chosen = GetPlayer(pNum);
    if (!chosen) return;

    if (pNum == activePlayer) {
        if (!chosen->thePath.empty())
            PlaySoundEffect(kSelectedSound);
        else
            chosen->Reselect();
        return;
    }

    Waypoint* tile = chosen->currentWaypoint.get();
    WaypointGlobals* record = tile ? tile->globals.get() : nullptr;
    // A reservation by the chosen character itself does not count against it. This test stands
    // before any state changes, so a refusal leaves the selection and the switch timer as they
    // were.
    if (record && record->playerPathUsing != 0 && record->playerPathUsing != pNum) {
        chosen->Nope();
        return;
    }

    // Set before the followers are woken, so they find the new selection when they read it.
    activePlayer = pNum;
    selectionFollowers.WakeAll();
    nextCharacterSwitchTime = Time::time() + nextCharacterSwitchInterval;
    // Keeps a selection made within half a second of a level load silent, such as the automatic
    // one at level start.
    if (Time::timeSinceLevelLoad() > 0.5f) PlaySoundEffect(kSelectedSound);

    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
    const bool atDoor = current && current->checkpointMode == Checkpoint::CheckpointModes::exitDoor;
    ColorManager* colors = ColorManager::Instance();
    for (int n = 1; n <= 3; ++n) {
        Player* p = GetPlayer(n);
        if (p && p->playerAppearance) {
            PlayerAppearance& look = *p->playerAppearance;
            // At an exit door the chosen character gets no highlight, while the one selected
            // before still fades out. Characters already unselected are skipped, because a new
            // toggle would restart a fade in progress, such as the slow one from
            // ResetPlayerAppearance, with a length of 0.25 s.
            if (n == pNum && !atDoor)
                look.ToggleSelectionHighlight(true, 0.1f);
            else if (n != pNum && look.selected)
                look.ToggleSelectionHighlight(false, 0.25f);
        }
        if (PlayerColors* profile = colors ? colors->Colors(n) : nullptr; profile && profile->anim)
            profile->anim->SetBool("Selected", n == pNum);
    }

    // The sitting and standing sequences run on the characters themselves, so a
    // character that leaves with its scene takes its sequences with it.
    for (int n = 1; n <= 3; ++n) {
        Player* p = GetPlayer(n);
        if (!p) continue;
        const bool atDoorButton = p->playerState == PlayerStates::AtDoor_InGame;
        // Only characters that have finished walking sit down or stand up. One still walking is
        // left to go on, unless it is the newly chosen one and stopMove asks for a halt.
        if (p->moveComplete) {
            if (n != pNum) {
                p->StartSequence(p->OpenLaserPlatforms(false));
                if (!atDoorButton) p->StartSequence(p->Sitting_Into());
            } else {
                p->StartSequence(p->OpenLaserPlatforms(true));
                if (!atDoorButton) {
                    p->canMoveTime = Time::time() + 0.35f;
                    p->StartSequence(p->Sitting_OutOf());
                }
            }
        } else if (n == pNum && stopMove && !atDoorButton) {
            p->StopCurrentMove(false, false);
        }
    }
}

// Input modes.

void PlayerManager::SwitchInputMode(InputModes targetTapMode) {
    inputMode = targetTapMode;
}

// The wait runs as its own sequence, so the caller goes on at once. When several are waiting, the
// last to finish decides inputMode.
void PlayerManager::SwitchInputMode(InputModes targetTapMode, float waitTime) {
    StartSequence(WaitAndSwitchInputMode(targetTapMode, waitTime));
}

Sequence PlayerManager::WaitAndSwitchInputMode(InputModes targetTapMode, float waitTime) {
    inputMode = InputModes::justBreakables;
    co_await Wait(waitTime);
    inputMode = targetTapMode;
}

// The rune checkpoint.

Sequence PlayerManager::CheckpointReachedRune() {
    // Makes CanMovePlayers false for the whole sequence, which does not turn it on again;
    // ResetSettings does so at the next level start.
    checkpoint_canMovePlayers = false;
    SetUndoButtonInteractable(false);
    co_await Wait(0.1f);
    GameManager* game = GameManager::Instance();
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Ref<Checkpoint> reached;
    // The checkpoint is picked before the count goes up: with CurrentCheckpoint at 1, entry 1 is
    // the one reached and the count becomes 2. An index outside the list leaves reached empty, and
    // the count still rises.
    if (game && checkpoints && game->CurrentCheckpoint >= 0 &&
        game->CurrentCheckpoint < static_cast<int>(checkpoints->checkpoints.size()))
        reached = checkpoints->checkpoints[static_cast<size_t>(game->CurrentCheckpoint)];
    if (game) ++game->CurrentCheckpoint;
    co_await Wait(0.1f);
    if (reached && reached->CheckpointRunes) {
        reached->CheckpointRunes->StartMovement();
        reached->CheckpointSolved_SaveStats();
    }
    // The runes start after the first two waits, 0.2 s in, and the camera moves on another 0.2 s
    // later.
    co_await Wait(0.2f);
    if (LevelCamera* rig = LevelCamera::Current()) rig->NextPosition();
}

// Level end and detail levels.

void PlayerManager::StopLevel() {
    for (int n = 1; n <= 3; ++n)
        if (Player* p = GetPlayer(n)) p->StopLevel();
}

void PlayerManager::DisableParty() {
    gameObject().SetActive(false);
}

void PlayerManager::UseHighResCharacters() {
    ShowBodies(true);
}

void PlayerManager::UseLowResCharacters() {
    ShowBodies(false);
}

void PlayerManager::ShowBodies(bool highRes) {
    for (int n = 1; n <= 3; ++n) {
        Player* p = GetPlayer(n);
        PlayerAppearance* look = p ? p->playerAppearance.get() : nullptr;
        if (!look) continue;
        // The two bodies are tested separately, so a character with only one of them still has
        // that one switched.
        if (look->highRes) look->highRes->SetActive(highRes);
        if (look->lowRes) look->lowRes->SetActive(!highRes);
    }
}

}  // namespace trio
