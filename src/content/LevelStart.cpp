/*
 * Makes an input dispatcher on waking if there is none, then on start resets the game, the input
 * and the party in that order, skipping whichever is absent. Clearing the flag on waking keeps a
 * dispatcher just made from being reset.
 */
#include "content/LevelStart.h"

#include "board/PlayerManager.h"
#include "flow/GameManager.h"
#include "interface/InputHelper.h"

namespace trio {

void LevelStart::Awake() {
    if (InputHelper::Instance()) return;
    BuildInputHelper();
    resetInputHelper = false;
}

void LevelStart::Describe(Fields& f) {
    f("resetInputHelper", resetInputHelper);
}

void LevelStart::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->SetPause(false);
        game->gameState = GameStates::InGame;
        game->ResetGameManager();
    }
    if (InputHelper* input = InputHelper::Instance(); input && resetInputHelper) input->ResetSettings();
    if (PlayerManager* party = PlayerManager::Instance()) party->ResetSettings();
}

}  // namespace trio
