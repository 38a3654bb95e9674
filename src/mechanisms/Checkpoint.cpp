#include "mechanisms/Checkpoint.h"

#include <algorithm>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"

namespace trio {

void Checkpoint::PlayerStore::Describe(Fields& f) {
    f("player", player);
    f("currentWaypoint", currentWaypoint);
}

void Checkpoint::RestorePoint::Describe(Fields& f) {
    f("playerStores", playerStores);
    f("leverStores", leverStores);
    f("sledsTriggered", sledsTriggered);
}

void Checkpoint::Awake() {
    checkpointIndex = 0;
    if (CheckpointManager* manager = CheckpointManager::Instance())
        for (size_t i = 0; i < manager->checkpoints.size(); ++i)
            if (manager->checkpoints[i].get() == this) checkpointIndex = static_cast<int>(i);
    restorePoints.clear();
}

void Checkpoint::Describe(Fields& f) {
    f("checkpointMode", checkpointMode);
    f("checkpointState", checkpointState);
    f("waypoints", waypoints);
    f("movesToSolve", movesToSolve);
    f("undoCounter", undoCounter);
    f("undoAchievementInterval", undoAchievementInterval);
}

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
                if (g.playerUsing == g.playerSpecificTile && g.playerUsing != 0 && g.myButton &&
                    g.myButton->currentState != GroundButton::ButtonStates::inactive)
                    ++count;
                break;
            case CheckpointModes::basic:
                break;
        }
    }
    return count;
}

void Checkpoint::SaveRestorePoint() {
    RestorePoint point;
    if (PlayerManager* party = PlayerManager::Instance()) {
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
    restorePoints.push_back(std::move(point));
}

namespace {

void PlayUndoSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect("event:/SFX/UI/Undo");
}

// Puts a character back on a stored tile S, leaving its tile O.
void ReturnCharacter(Player& character, Waypoint& stored, PlayerManager* party) {
    using ButtonStates = GroundButton::ButtonStates;
    Waypoint* old = character.currentWaypoint.get();
    WaypointGlobals* from = old ? old->globals.get() : nullptr;
    WaypointGlobals* to = stored.globals.get();

    character.currentWaypoint = &stored;
    if (character.playerMovement) character.playerMovement->SetPosition(stored.position());
    if (character.button) character.button->SetPosition(stored.position());
    character.SetMaster(&stored);
    if (to) {
        to->SetPlayerUsing(character.playerNumber);
        GroundButton* pad = to->myButton.get();
        if (pad && pad->currentState != ButtonStates::inactive && pad->PressableBy(character.playerNumber))
            pad->SwitchButtonState(ButtonStates::active, true);
    }

    Moveable* leaving = from ? from->myMoveable.get() : nullptr;
    Moveable* joining = to ? to->myMoveable.get() : nullptr;
    if (leaving != joining) {
        if (leaving) leaving->RemovePlayer(character.playerNumber, true);
        if (joining) joining->AddPlayer(character.playerNumber, true);
    }

    if (from) {
        from->SetPlayerUsing(0);
        from->walkable = true;
        if (GroundButton* pad = from->myButton.get(); pad && pad->currentState != ButtonStates::inactive)
            pad->SwitchButtonState(ButtonStates::highlighted, true);
    }

    const bool active = party && party->activePlayer == character.playerNumber;
    GroundButton* pad = to ? to->myButton.get() : nullptr;
    if (stored.Is(Waypoint::TileType::LaserBridge) && !active)
        character.SwitchPlayerState(PlayerStates::LaserIdle, true);
    else if (pad && pad->buttonDoor)
        character.SwitchPlayerState(PlayerStates::AtDoor_InGame, true);
    else
        character.SwitchPlayerState(active ? PlayerStates::Idle : PlayerStates::Sitting, true);
}

}  // namespace

void Checkpoint::LoadRestorePoint() {
    if (CameraMaster* rig = CameraMaster::Instance(); rig && rig->CamInTransition()) return;
    PlayerManager* party = PlayerManager::Instance();
    if (party && party->playersMoving > 0) {
        PlayUndoSound();
        for (const Ref<Player>& slot : party->player)
            if (Player* character = slot.get(); character && !character->thePath.empty())
                character->StopCurrentMove(false, false);
        return;
    }
    if (restorePoints.size() < 2) return;

    CheckpointManager* manager = CheckpointManager::Instance();
    if (Checkpoint* next = manager ? manager->NextCheckpoint() : nullptr) ++next->undoCounter;

    AchievementManager* achievements = AchievementManager::Instance();
    const int tryAgain = static_cast<int>(AchievementTypes::TryAgain);
    if (achievements && !achievements->AchievementUnlocked(tryAgain)) {
        if (Time::time() < undoAchievementTimeout) {
            if (++undoCountAchievement == undoAchievementAmount) achievements->UnlockAchievement(tryAgain, 0);
        } else {
            undoCountAchievement = 1;
            undoAchievementTimeout = Time::time() + undoAchievementInterval;
        }
    }
    PlayUndoSound();

    const RestorePoint& back = restorePoints[restorePoints.size() - 2];
    for (const PlayerStore& store : back.playerStores) {
        Player* character = store.player.get();
        Waypoint* stored = store.currentWaypoint.get();
        if (character && stored && character->currentWaypoint.get() != stored)
            ReturnCharacter(*character, *stored, party);
    }
    restorePoints.pop_back();
}

void CheckpointManager::Awake() {
    ClaimSceneInstance();
}

void CheckpointManager::Describe(Fields& f) {
    f("checkpoints", checkpoints);
}

namespace {
int ReachedCount() {
    GameManager* game = GameManager::Instance();
    return game ? game->CurrentCheckpoint : 0;
}
}  // namespace

Checkpoint* CheckpointManager::PreviousCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    return checkpoints[c < 2 ? 0 : std::min<size_t>(static_cast<size_t>(c - 2), checkpoints.size() - 1)]
        .get();
}

Checkpoint* CheckpointManager::CurrentCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    return checkpoints[c <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(c - 1), checkpoints.size() - 1)]
        .get();
}

Checkpoint* CheckpointManager::NextCheckpoint() const {
    if (checkpoints.empty()) return nullptr;
    int c = ReachedCount();
    if (c <= 0) return checkpoints[checkpoints.size() >= 2 ? 1 : 0].get();
    if (static_cast<size_t>(c) >= checkpoints.size()) return nullptr;
    return checkpoints[static_cast<size_t>(c)].get();
}

int CheckpointManager::PlayersOnNextCheckpoint() const {
    Checkpoint* next = NextCheckpoint();
    return next ? next->PlayersOnCheckpoint() : 0;
}

void Rune::Describe(Fields& f) {
    f("player", player);
    f("runeTarget", runeTarget);
}

}  // namespace trio
