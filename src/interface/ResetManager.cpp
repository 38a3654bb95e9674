/*
 * Brings the shared managers into line with the scene that is starting. Awake sees to the input
 * dispatcher and notes in resetInputHelper whether Start still has to reset it. Start then goes
 * through the managers, skipping those without an instance, and lets gameState decide how the
 * party and the music are treated.
 */
#include "interface/ResetManager.h"

#include "board/PlayerManager.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"
#include "flow/LevelManager.h"
#include "interface/InputHelper.h"
#include "services/AudioManager.h"
#include "services/LanguageManager.h"

namespace trio {

void ResetManager::Awake() {
    if (InputHelper::Instance()) return;
    if (InputManager)
        Instantiate(*InputManager);
    else
        BuildInputHelper();
    // Reached only when the dispatcher was made here. One that already existed took the early
    // return, which leaves the flag as set, so Start can reset it.
    resetInputHelper = false;
}

void ResetManager::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->SetPause(false);
        // Written before the reset, which therefore runs with this scene's state in place.
        game->SetGameState(gameState);
        game->ResetGameManager();
    }
    if (InputHelper* input = InputHelper::Instance(); input && resetInputHelper) input->ResetSettings();
    if (LevelManager* progress = LevelManager::Instance()) progress->CheckForPathfinderAchievement();
    if (LanguageManager* language = LanguageManager::Instance()) language->PruneList();

    PlayerManager* party = PlayerManager::Instance();
    AudioManager* audio = AudioManager::Instance();
    switch (gameState) {
        case GameStates::InGame:
        case GameStates::Outro:
        case GameStates::Credits:
            if (party) {
                // Enabled before its reset, since an earlier scene may have switched it off.
                party->gameObject().SetActive(true);
                party->ResetSettings();
            }
            break;
        default:
            if (party) party->gameObject().SetActive(false);
            break;
    }
    if (!audio) return;
    if (gameState == GameStates::InGame)
        audio->LevelStartActions();
    else
        audio->NonLevelActions();
}

void ResetManager::Describe(Fields& f) {
    f("gameState", gameState);
    f("InputManager", InputManager);
    f("resetInputHelper", resetInputHelper);
}

void RegisterResetComponents() {
    ComponentTypes::Register<ResetManager>("ResetManager");
}

}  // namespace trio
