#include "mechanisms/Checkpoint.h"

#include <algorithm>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "flow/GameManager.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"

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
    return checkpoints[c < 2 ? 0 : std::min<size_t>(static_cast<size_t>(c - 2), checkpoints.size() - 1)].get();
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
