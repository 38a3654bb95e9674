// A fixture for the story and end scenes without a window: the game's content
// and global services on a 1280 x 720 screen, the menu scenes registered, a
// fresh data folder and scripted input.
#pragma once

#include <string>

#include "app/GameScenes.h"
#include "content/GameContent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "interface/Parallax.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {

class StoryTest : public EngineTest {
  protected:
    StoryTest() : input(engine.System<InputSystem>()) {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        RegisterMenuScenes(engine);
    }
    ~StoryTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    void Enter(const std::string& scene) {
        ASSERT_TRUE(engine.scenes().LoadNow(scene)) << engine.scenes().lastError();
        Step();
    }
    Parallax& Story() { return *engine.FindObjectOfType<Parallax>(); }

    TempDataFolder data;
    ScriptedInput input;
    GameManager* game = nullptr;
};

}  // namespace trio::test
