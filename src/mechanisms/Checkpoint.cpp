/*
 * Runs a level as a chain of sections, each with a state, a solving clock, arrival tiles and
 * mechanisms to switch on or off. One shared number, GameManager's CurrentCheckpoint, decides
 * which checkpoint is previous, current or next, so it has to be raised before a rune section
 * finishes. Undos are counted on the checkpoint being played for, while restore points collect on
 * the one reached last. A rune section ends through StartMovement and then MoveFinished, which
 * completes it and activates the next. An undo frees the tiles being left before it fills the ones
 * returned to.
 */
#include "mechanisms/Checkpoint.h"

#include <algorithm>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/LevelSetUp.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

using ButtonStates = GroundButton::ButtonStates;
using States = Checkpoint::CheckpointStates;

// No restore point or statistic is recorded within this time of loading.
constexpr float kRecordAfter = 1.0f;
// Messages of a section wait until the level has run this long.
constexpr float kMessagesAfter = 3.0f;

// A count, not an index: 2 means that indices 0 and 1 are behind the party and index 2 is being
// played for. Without a GameManager it is 0, as at the level start.
int ReachedCount() {
    GameManager* game = GameManager::Instance();
    return game ? game->CurrentCheckpoint : 0;
}

void PlayUndoSound() {
    PlaySoundEffect("event:/SFX/UI/Undo");
}

// One character's return in an undo: from its tile O to the stored tile S.
struct Return {
    Player* character;
    Waypoint* old;
    Waypoint* stored;
};

Moveable* MoveableOf(const Waypoint* tile) {
    return tile && tile->globals ? tile->globals->myMoveable.get() : nullptr;
}

// The character leaves O: O is free again (unless another character's return
// has taken it already) and its pad no longer pressed.
void Leave(const Return& r) {
    WaypointGlobals* from = r.old ? r.old->globals.get() : nullptr;
    WaypointGlobals* to = r.stored->globals.get();
    Moveable* leaving = MoveableOf(r.old);
    // A character whose two tiles belong to the same moveable stays its rider; Arrive makes the
    // matching test before adding it.
    if (leaving && leaving != MoveableOf(r.stored)) leaving->RemovePlayer(r.character->playerNumber, true);
    // When both tiles share one globals the character still occupies it, so there is nothing to
    // free.
    if (!from || from == to) return;
    if (from->playerUsing == r.character->playerNumber) from->SetPlayerUsing(0);
    from->walkable = true;
    if (GroundButton* pad = from->myButton.get(); pad && pad->currentState != ButtonStates::inactive)
        pad->SwitchButtonState(ButtonStates::highlighted, true);
}

// The character stands on S: its occupant, pressing its pad, riding its moveable.
void Arrive(const Return& r, PlayerManager* party) {
    Player& character = *r.character;
    Waypoint& stored = *r.stored;
    WaypointGlobals* to = stored.globals.get();

    character.currentWaypoint = &stored;
    if (character.playerMovement) character.playerMovement->SetPosition(stored.position());
    if (character.button) character.button->SetPosition(stored.position());
    character.SetMaster(&stored);
    if (to) {
        to->SetPlayerUsing(character.playerNumber);
        GroundButton* pad = to->myButton.get();
        // An inactive pad stays inactive through an undo, and a pad this character may not press
        // is left as it was.
        if (pad && pad->currentState != ButtonStates::inactive && pad->PressableBy(character.playerNumber))
            pad->SwitchButtonState(ButtonStates::active, true);
    }
    Moveable* joining = MoveableOf(&stored);
    if (joining && joining != MoveableOf(r.old)) joining->AddPlayer(character.playerNumber, true);

    const bool active = party && party->activePlayer == character.playerNumber;
    GroundButton* pad = to ? to->myButton.get() : nullptr;
    // The bridge pose is for characters not selected. The selected one on a bridge falls through
    // to the next tests and ends at the door or idle like on other tiles.
    if (stored.Is(Waypoint::TileType::LaserBridge) && !active)
        character.SwitchPlayerState(PlayerStates::LaserIdle, true);
    else if (pad && pad->buttonDoor)
        character.SwitchPlayerState(PlayerStates::AtDoor_InGame, true);
    else
        character.SwitchPlayerState(active ? PlayerStates::Idle : PlayerStates::Sitting, true);
}

// Best values are replaced when none is stored yet or the new one is better.
template <class T>
T& StatEntry(std::vector<T>& list, size_t index, T none) {
    // Gaps are filled with the caller's "none" value: index 2 on an empty list makes three
    // entries, all none. The returned reference holds only until the list is resized again.
    if (list.size() <= index) list.resize(index + 1, none);
    return list[index];
}

}  // namespace

void Checkpoint::PlayerStore::Describe(Fields& f) {
    f("player", player);
    f("currentWaypoint", currentWaypoint);
}

void Checkpoint::RestorePoint::Describe(Fields& f) {
    f("playerStores", playerStores);
    f("leverStores", leverStores);
    f("sledsTriggered", sledsTriggered);
}

// Creation, start and the frame.

void Checkpoint::Awake() {
    checkpointIndex = 0;
    if (CheckpointManager* manager = CheckpointManager::Instance())
        for (size_t i = 0; i < manager->checkpoints.size(); ++i)
            if (manager->checkpoints[i].get() == this) checkpointIndex = static_cast<int>(i);
    // The trio:: prefix is needed because the member of the same name hides the class here. A rune
    // checkpoint overwrites the result with itself right after this Awake.
    if (!CheckpointRunes) CheckpointRunes = gameObject().GetComponent<trio::CheckpointRunes>();
    restorePoints.clear();
}

void Checkpoint::Start() {
    undoCounter = 0;
    const int reached = ReachedCount();
    const int i = checkpointIndex;
    States state = States::complete;
    // With a reached count of 2, indices 0 and 1 become complete, 2 active and 3 incomplete. Index
    // 0 is complete even at count 0, since the level start is not a section to solve.
    if (i >= reached && i != 0) state = i == reached ? States::active : States::incomplete;
    SwitchCheckpointState(state);
}

void Checkpoint::Update() {
    // The clock of a section not being played stands still until it becomes active.
    if (checkpointState != States::active || StopTimer) {
        Sleep();
        return;
    }
    GameManager* game = GameManager::Instance();
    PlayerManager* party = PlayerManager::Instance();
    if ((game && game->Pause()) || !party || !party->CanMovePlayers()) return;
    timeToSolve += Time::deltaTime();
}

// The restore points and the four mechanism lists are left out: Awake clears the former, and the
// mechanisms add themselves while the level is being created.
void Checkpoint::Describe(Fields& f) {
    f("checkpointMode", checkpointMode);
    f("checkpointState", checkpointState);
    f("CheckpointRunes", CheckpointRunes);
    f("checkpointIndex", checkpointIndex);
    f("waypoints", waypoints);
    f("messages", messages);
    f("movesToSolve", movesToSolve);
    f("undoCounter", undoCounter);
    f("timeToSolve", timeToSolve);
    f("StopTimer", StopTimer);
    f("AutoActivateCheckpointButtons", AutoActivateCheckpointButtons);
    f("undoAchievementInterval", undoAchievementInterval);
    f("undoAchievementTimeout", undoAchievementTimeout);
    f("undoCountAchievement", undoCountAchievement);
}

// Arrival.

int Checkpoint::PlayersOnCheckpoint() const {
    int count = 0;
    for (const Ref<Waypoint>& tile : waypoints) {
        if (!tile || !tile->globals) continue;
        const WaypointGlobals& g = *tile->globals;
        switch (checkpointMode) {
            case CheckpointModes::exitDoor:
                if (g.playerUsing != 0) ++count;
                break;
            case CheckpointModes::runes:
                // The test against 0 matters for an empty tile that names no character: both
                // numbers are then 0 and would match.
                if (g.playerUsing == g.playerSpecificTile && g.playerUsing != 0 && g.myButton &&
                    g.myButton->currentState != ButtonStates::inactive)
                    ++count;
                break;
            case CheckpointModes::basic:
                break;
        }
    }
    return count;
}

void Checkpoint::SwitchCheckpointButtonStates(ButtonStates target) {
    for (const Ref<Waypoint>& tile : waypoints)
        if (tile && tile->globals)
            if (GroundButton* pad = tile->globals->myButton.get()) pad->SwitchButtonState(target, false);
}

// States.

void Checkpoint::SwitchCheckpointState(CheckpointStates target) {
    const float loaded = Time::timeSinceLevelLoad();
    // During the first second a repeated state is let through, so a checkpoint whose stored state
    // already equals the one Start chooses still gets that state's effects.
    if (target == checkpointState && loaded >= kRecordAfter) return;
    checkpointState = target;
    if (target == States::active) Wake();
    PlayerManager* party = PlayerManager::Instance();

    if (target == States::complete) {
        if (checkpointIndex > 0) {
            // Each loop walks a copy of its list, so a mechanism that joins or leaves the list
            // during the call cannot invalidate the iteration.
            for (const Ref<LaserPlatform>& platform : std::vector(laserPlatforms))
                if (platform) platform->ActivateTile(false);
            for (const Ref<GroundButton>& button : std::vector(moveableButtons))
                if (button) button->SwitchButtonState(ButtonStates::inactive, false);
            for (const Ref<Lever>& lever : std::vector(levers))
                if (lever) lever->ActivateTile(true);
            for (const Ref<MultiGroundButtonEvent>& event : std::vector(multiGroundButtonEvents))
                if (event) event->TriggerEvent();
        }
        // The point goes to the checkpoint the reached count names at this moment, not necessarily
        // to this one. It gives the following section its starting position, the one its first
        // undo returns to.
        if (loaded > kRecordAfter)
            if (CheckpointManager* manager = CheckpointManager::Instance())
                if (Checkpoint* current = manager->CurrentCheckpoint()) current->SaveRestorePoint();
        return;
    }
    if (target != States::active || checkpointIndex <= 0) return;

    for (const Ref<GroundButton>& button : std::vector(moveableButtons))
        if (button) button->SwitchButtonState(ButtonStates::highlighted, false);
    if (Player* selected = party ? party->ActivePlayer() : nullptr)
        selected->StartSequence(selected->OpenLaserPlatforms(true));
    if (AutoActivateCheckpointButtons) SwitchCheckpointButtonStates(ButtonStates::highlighted);
    // An activation in the first 3 seconds ends here and queues no messages.
    if (loaded <= kMessagesAfter) return;
    bool first = true;
    for (const Ref<CheckpointMessage>& message : messages) {
        if (!message) continue;
        // The first entry that is not null counts as first, and its hold is set up before the
        // message enters the queue.
        if (first) {
            if (party) message->HoldPartyWhileShown(*party);
            first = false;
        }
        message->AddToMessageList();
    }
}

// The pads go off even when the base call returned early because the state was unchanged.
void CheckpointDoor::SwitchCheckpointState(CheckpointStates target) {
    Checkpoint::SwitchCheckpointState(target);
    if (target == States::complete) SwitchCheckpointButtonStates(ButtonStates::inactive);
}

// Restore points.

void Checkpoint::SaveRestorePoint() {
    RestorePoint point;
    if (PlayerManager* party = PlayerManager::Instance()) {
        // Levers and sleds of all characters go into one list each, since an undo turns back the
        // move as a whole, whoever set them off.
        for (const Ref<Player>& slot : party->player) {
            Player* character = slot.get();
            if (!character) continue;
            point.playerStores.push_back({character, character->currentWaypoint});
            for (const Ref<Lever>& lever : character->leversTriggered)
                if (lever) point.leverStores.push_back(lever);
            for (const Ref<MoveableSled>& sled : character->sledsTriggered)
                if (sled) point.sledsTriggered.push_back(sled);
        }
    }
    CheckpointManager* manager = CheckpointManager::Instance();
    if (Checkpoint* next = manager ? manager->NextCheckpoint() : nullptr)
        for (const Ref<MultiGroundButtonEvent>& event : next->multiGroundButtonEvents)
            if (event && event->Triggered()) event->RestorePointReset = true;
    restorePoints.push_back(std::move(point));
}

// The checks run in a fixed order: camera, pending walks, walks under way, number of points. Only
// past all of them is an undo counted and a point removed, so stopping a walk costs the player no
// undo in the statistics.
void Checkpoint::LoadRestorePoint() {
    if (LevelCamera* rig = LevelCamera::Current(); rig && rig->CamInTransition()) return;
    PlayerManager* party = PlayerManager::Instance();
    // A walk asked for but not yet started (the character still stands up) is
    // called off: it was planned from tiles the undo may change.
    if (party)
        for (const Ref<Player>& slot : party->player)
            if (Player* character = slot.get()) character->DropPendingPath();
    if (party && party->playersMoving > 0) {
        PlayUndoSound();
        // Only characters with a path left are stopped; the restore points stay as they are,
        // because the interrupted move has not been recorded yet.
        for (const Ref<Player>& slot : party->player)
            if (Player* character = slot.get(); character && !character->thePath.empty())
                character->StopCurrentMove(false, false);
        return;
    }
    // The last point is where the party stands now, so going back needs one before it. With points
    // A, B and C the characters return to B and C is removed; with A alone there is nothing to
    // undo.
    if (restorePoints.size() < 2) return;

    CheckpointManager* manager = CheckpointManager::Instance();
    if (Checkpoint* next = manager ? manager->NextCheckpoint() : nullptr) next->IncrementUndoCounter();

    AchievementManager* achievements = AchievementManager::Instance();
    if (achievements && !achievements->AchievementUnlocked(AchievementTypes::TryAgain)) {
        // With the timeout at 0 the first undo takes the else branch and opens a window. If that
        // is at 100 s with an interval of 5, eleven more undos before 105 s bring the count to 12
        // and unlock it; a later undo starts again at 1. The count belongs to this checkpoint, so
        // undos on another one do not add to it.
        if (Time::time() < undoAchievementTimeout) {
            if (++undoCountAchievement == undoAchievementAmount)
                achievements->UnlockAchievement(AchievementTypes::TryAgain);
        } else {
            undoCountAchievement = 1;
            undoAchievementTimeout = Time::time() + undoAchievementInterval;
        }
    }
    PlayUndoSound();

    // The point to return to, and the one of the move being undone (taken
    // out first: what follows may save or clear points).
    const RestorePoint back = restorePoints[restorePoints.size() - 2];
    const RestorePoint undone = restorePoints.back();
    // Only what the undone move set off is turned back; the levers and sleds listed in the point
    // returned to belong to an earlier move that still stands.
    for (const Ref<MoveableSled>& sled : undone.sledsTriggered)
        if (sled) sled->canTriggerLerp = true;
    // Every character leaves its tile before any arrives, so that one taking
    // the tile another leaves keeps it whatever the order of the stores.
    std::vector<Return> returns;
    for (const PlayerStore& store : back.playerStores) {
        Player* character = store.player.get();
        Waypoint* stored = store.currentWaypoint.get();
        // A character already on its stored tile is left alone, so its pad, pose and moveable are
        // not touched.
        if (character && stored && character->currentWaypoint.get() != stored)
            returns.push_back({character, character->currentWaypoint.get(), stored});
    }
    for (const Return& r : returns) Leave(r);
    for (const Return& r : returns) Arrive(r, party);
    for (const Ref<Lever>& lever : undone.leverStores)
        if (lever) lever->ResetLever();
    // Tested again because the calls above may have cleared the list, and pop_back on an empty
    // vector is undefined.
    if (!restorePoints.empty()) restorePoints.pop_back();
}

// Statistics.

void Checkpoint::CheckpointSolved_SaveStats() {
    LevelManager* progress = LevelManager::Instance();
    LevelManager::Level* level = progress ? progress->CurrentLevel() : nullptr;
    if (level && checkpointIndex > 0 && Time::timeSinceLevelLoad() > kRecordAfter) {
        // The level start has no statistics, so checkpoint 1 uses entry 0, checkpoint 2 entry 1
        // and so on.
        const size_t stage = static_cast<size_t>(checkpointIndex - 1);
        float& time = StatEntry(level->bestTime, stage, 0.0f);
        // Here 0 means no time yet. A stored 42.5 s gives way to 40 s but not to 45 s.
        if (time <= 0 || time > timeToSolve) time = timeToSolve;
        int& moves = StatEntry(level->bestMoveCount, stage, 0);
        if (moves <= 0 || moves > movesToSolve) moves = movesToSolve;
        // Solving without an undo is a real result, so 0 cannot stand for "none" as it does for
        // time and moves; -1 does.
        int& undos = StatEntry(level->undoCount, stage, -1);
        if (undos < 0 || undos > undoCounter) {
            undos = undoCounter;
            GameManager* game = GameManager::Instance();
            AchievementManager* achievements = AchievementManager::Instance();
            // Reached only when the undo count is new or better, so a stored 0 keeps this from
            // being asked for again.
            if (undoCounter == 0 && game && game->loadedWorld == 3 && achievements)
                achievements->UnlockAchievement(AchievementTypes::Foresight);
        }
    }
    // The reached count is stored even when the statistics were skipped, and SaveData comes last
    // so that it runs with all the changes made.
    if (level) level->SetCheckpointReached(ReachedCount());
    SetUndoButtonInteractable(false);
    if (progress) progress->SaveData();
}

// The rune kind.

void CheckpointRunes::Awake() {
    Checkpoint::Awake();
    // The qualified name is required: inside this class the plain name means the class itself, not
    // the inherited member.
    Checkpoint::CheckpointRunes = this;
}

void CheckpointRunes::Describe(Fields& f) {
    Checkpoint::Describe(f);
    f("runes", runes);
    f("moveFinished", moveFinished);
    f("checkpointComplete", checkpointComplete);
}

void CheckpointRunes::SwitchCheckpointState(CheckpointStates target) {
    Checkpoint::SwitchCheckpointState(target);
    // While the level is being set up there is no flight to wait for, so the runes go straight to
    // their targets.
    if (target == States::complete && LevelSettingUp())
        for (const Ref<Rune>& rune : runes)
            if (rune) rune->PlaceAtTarget();
}

void CheckpointRunes::StartMovement() {
    // Stops the clock before the flight, so the time the runes take does not count as solving
    // time.
    StopTimer = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicLayer(checkpointIndex);
    PlaySoundEffect(checkpointComplete);
    bool flying = false;
    // A rune without a target is not started and does not count as flying; otherwise the section
    // would wait for a landing that never comes.
    for (const Ref<Rune>& rune : runes)
        if (rune && rune->runeTarget) {
            rune->MoveRune();
            flying = true;
        }
    for (const Ref<GroundButton>& button : std::vector(moveableButtons))
        if (button) button->SwitchButtonState(ButtonStates::inactive, false);
    PlayerManager* party = PlayerManager::Instance();
    if (Player* selected = party ? party->ActivePlayer() : nullptr)
        selected->StartSequence(selected->OpenLaserPlatforms(false));
    // Without a rune to land, the section is over now, so that moves are not held for good.
    if (!flying) MoveFinished();
}

void CheckpointRunes::MoveFinished() {
    ++moveFinished;
    if (PlayerManager* party = PlayerManager::Instance()) party->checkpoint_canMovePlayers = true;
    // With three runes, the second and third landing only allow moves again; completing and
    // activating happen once.
    if (moveFinished != 1) return;
    SwitchCheckpointState(States::complete);
    // Relies on the reached count having been raised already. For checkpoint 1 a count of 2 makes
    // it the current one and checkpoint 2 the next; with the count still at 1, the next would be
    // this checkpoint itself and it would be activated again.
    CheckpointManager* manager = CheckpointManager::Instance();
    Checkpoint* current = manager ? manager->CurrentCheckpoint() : nullptr;
    Checkpoint* next = manager ? manager->NextCheckpoint() : nullptr;
    if (current && current->checkpointMode != CheckpointModes::exitDoor && next &&
        next->checkpointState != States::active)
        next->SwitchCheckpointState(States::active);
}

// The registry.

void CheckpointManager::Awake() {
    ClaimSceneInstance();
    // The function looks the instance up at each call instead of keeping a pointer, so it follows
    // the manager of the level now loaded.
    LevelSections::Provide([]() -> LevelSections* { return CheckpointManager::Instance(); });
}

SectionPosition CheckpointManager::Position() const {
    SectionPosition at;
    at.checkpoints = static_cast<int>(checkpoints.size());
    if (const Checkpoint* current = CurrentCheckpoint()) {
        at.currentIndex = current->checkpointIndex;
        at.atDoor = current->checkpointMode == Checkpoint::CheckpointModes::exitDoor;
    }
    return at;
}

void CheckpointManager::Describe(Fields& f) {
    f("checkpoints", checkpoints);
}

Checkpoint* CheckpointManager::PreviousCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    // Count 3 gives index 1, counts below 2 give index 0, and a count beyond the list is held at
    // the last entry.
    return checkpoints[c < 2 ? 0 : std::min<size_t>(static_cast<size_t>(c - 2), checkpoints.size() - 1)]
        .get();
}

Checkpoint* CheckpointManager::CurrentCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    // Count 3 gives index 2; 0 and 1 both give the level start.
    return checkpoints[c <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(c - 1), checkpoints.size() - 1)]
        .get();
}

Checkpoint* CheckpointManager::NextCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    // Count 0 is treated like count 1, so the first real section is next; a list with a single
    // checkpoint returns that one.
    if (c <= 0) return checkpoints[checkpoints.size() >= 2 ? 1 : 0].get();
    // Unlike the two lookups above this does not clamp: with four checkpoints, count 3 gives index
    // 3, the last, and count 4 gives none.
    if (static_cast<size_t>(c) >= checkpoints.size()) return nullptr;
    return checkpoints[static_cast<size_t>(c)].get();
}

int CheckpointManager::PlayersOnNextCheckpoint() const {
    Checkpoint* next = NextCheckpoint();
    return next ? next->PlayersOnCheckpoint() : 0;
}

void SetUndoButtonInteractable(bool interactable) {
    if (UndoControl* undo = UndoControl::Current()) undo->SetUndoInteractable(interactable);
}

void RegisterCheckpointComponents() {
    ComponentTypes::Register<Checkpoint>("Checkpoint");
    ComponentTypes::Register<CheckpointDoor>("CheckpointDoor");
    ComponentTypes::Register<CheckpointRunes>("CheckpointRunes");
    ComponentTypes::Register<CheckpointManager>("CheckpointManager");
    ComponentTypes::Register<Rune>("Rune");
    ComponentTypes::Register<RuneTarget>("RuneTarget");
}

}  // namespace trio
