#include "content/LevelStart.h"

#include "board/PlayerManager.h"
#include "flow/GameManager.h"

namespace trio {

void LevelStart::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->SetPause(false);
        game->gameState = GameStates::InGame;
        game->ResetGameManager();
    }
    if (PlayerManager* party = PlayerManager::Instance()) party->ResetSettings();
}

}  // namespace trio
