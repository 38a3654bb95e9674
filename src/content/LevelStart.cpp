#include "content/LevelStart.h"

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"

namespace trio {

namespace {

constexpr float kCanMoveDelay = 0.35f;

}  // namespace

int LevelStart::FirstSelection() {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    GameManager* game = GameManager::Instance();
    if (!checkpoints || checkpoints->checkpoints.empty()) return 2;
    const int reached = game ? game->CurrentCheckpoint : 0;
    // Resuming at checkpoint c (c > 1) starts from the tiles of entry c - 2.
    const size_t index = reached < 2 ? 0 : static_cast<size_t>(reached - 2);
    const Checkpoint* scanned =
        index < checkpoints->checkpoints.size() ? checkpoints->checkpoints[index].get() : nullptr;
    int first = 2;
    if (scanned)
        for (const Ref<Waypoint>& tile : scanned->waypoints)
            if (tile && tile->globals && tile->globals->animClip == 2)
                first = tile->globals->playerSpecificTile;
    return first >= 1 && first <= 3 ? first : 2;
}

void LevelStart::Start() {
    GameManager* game = GameManager::Instance();
    if (game) game->gameState = GameStates::InGame;
    PlayerManager* party = PlayerManager::Instance();
    if (!party) return;

    party->playersMoving = 0;
    for (const Ref<Player>& character : party->player)
        if (character) ++party->playersMoving;
    party->activePlayer = 0;
    for (const Ref<Player>& character : party->player)
        if (character) character->ResetPlayer();

    if (Player* first = party->player[static_cast<size_t>(FirstSelection())].get()) {
        party->activePlayer = first->playerNumber;
        first->canMoveTime = Time::time() + kCanMoveDelay;
        first->StartSequence(first->Sitting_OutOf());
    }
    if (CheckpointManager* checkpoints = CheckpointManager::Instance())
        if (Checkpoint* current = checkpoints->CurrentCheckpoint()) current->SaveRestorePoint();
}

}  // namespace trio
