#include "board/PlayerManager.h"

#include "board/Player.h"
#include "engine/render/Camera.h"

namespace trio {

void PlayerManager::Awake() {
    ClaimSingleton();
}

void PlayerManager::Describe(Fields& f) {
    f("playerSpeed", playerSpeed);
    f("camera", camera);
    f("player", player);
}

Player* PlayerManager::ActivePlayer() const {
    if (activePlayer <= 0 || activePlayer >= static_cast<int>(player.size())) return nullptr;
    return player[static_cast<size_t>(activePlayer)].get();
}

}  // namespace trio
