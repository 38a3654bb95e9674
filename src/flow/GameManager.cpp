#include "flow/GameManager.h"

namespace trio {

void GameManager::Awake() {
    ClaimSingleton();
}

void GameManager::Describe(Fields& f) {
    f("gameMode", gameMode);
    f("gameState", gameState);
    f("CurrentCheckpoint", CurrentCheckpoint);
    f("useWalkTargets", useWalkTargets);
    f("ButtonsAlwaysOn", ButtonsAlwaysOn);
}

}  // namespace trio
