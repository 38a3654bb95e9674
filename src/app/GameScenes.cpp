/*
 * Passes the engine's scene manager on to the main menu's registration.
 */
#include "app/GameScenes.h"

#include "engine/core/Engine.h"
#include "menu/MainMenuScene.h"

namespace trio {

void RegisterMenuScenes(Engine& engine) {
    RegisterMainMenu(engine.scenes());
}

}  // namespace trio
