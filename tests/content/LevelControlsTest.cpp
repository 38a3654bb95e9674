// A level played with the keyboard and gamepad on the game's own path: the
// content's bindings, the global services and a level file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/WalkTarget.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// Three rows of three tiles, named "x,z". The start trio stands on row 0 and the last checkpoint
// takes row 2, so row 1 stays free and the marker can step from 1,0 onto 1,1.
constexpr const char* kYard = R"({
    "floor": {"rows": ["0000", "0000", "0000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,2", "1,2", "2,2"]}
    ]
})";

class LevelControlsTest : public EngineTest {
  protected:
    // The members are built before this body runs, so `folder` already exists when Yard.json is
    // written into it. The level is registered under that file's name, which the test loads it by.
    LevelControlsTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        engine.System<LevelRegistry>().AddFile(folder.Write("Yard.json", kYard));
        CreateGlobalServices();
    }
    ~LevelControlsTest() override { Layers::Reset(); }

    // ADD_FAILURE records the failure without leaving the function, so a reference still has to be
    // returned; some other waypoint stands in and the test fails anyway.
    Waypoint& TileAt(const std::string& id) {
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>(true))
            if (tile->gameObject().name() == id) return *tile->gameObject().GetComponent<Waypoint>();
        ADD_FAILURE() << "no tile " << id;
        return *engine.FindObjectOfType<Waypoint>(true);
    }

    TempDataFolder data;
    TempFolder folder;
};

TEST_F(LevelControlsTest, TheMarkerControlsStepTheSelectedCharactersMarkerAndSendItThere) {
    struct Case {
        const char* device;
        ControllerType controller;
    };
    // Each pass loads the level afresh, so the gamepad starts from the same positions as the
    // keyboard did.
    for (const Case& c :
         {Case{"keyboard", ControllerType::Keyboard}, Case{"gamepad", ControllerType::Joystick}}) {
        ASSERT_TRUE(engine.scenes().LoadNow("Yard")) << engine.scenes().lastError();
        ScriptedInput hands(engine.System<InputSystem>());
        if (c.controller == ControllerType::Joystick) hands.ConnectGamepad();
        hands.UseController(c.controller);
        Run(7.0);  // past the opening move and the first input window
        // The second tile of the starting checkpoint, 1,0, belongs to character 2.
        Player& blue = *PlayerManager::Instance()->player[2];
        ASSERT_EQ(PlayerManager::Instance()->ActivePlayer(), &blue) << c.device;
        ASSERT_EQ(blue.currentWaypoint.get(), &TileAt("1,0")) << c.device;

        // Axis value -1 moves the marker towards larger z, from 1,0 to 1,1. It is held for two
        // frames and then let go, and must give one step only.
        ASSERT_TRUE(hands.MoveAxis("MoveTargetVertical", -1)) << c.device;
        Step(2);
        ASSERT_TRUE(hands.MoveAxis("MoveTargetVertical", 0)) << c.device;
        Step();
        ASSERT_NE(blue.walkTarget, nullptr);
        EXPECT_EQ(blue.walkTarget->followWaypoint.get(), &TileAt("1,1")) << c.device << ": a step towards +z";
        // Stepping the marker only chooses a tile; the walk waits for the confirming tap below.
        EXPECT_EQ(blue.walkTarget->State, WalkTarget::States::searchForTarget) << c.device;

        ASSERT_TRUE(hands.TapAction("ConfirmTarget")) << c.device;
        Run(2.0);
        EXPECT_EQ(blue.currentWaypoint.get(), &TileAt("1,1")) << c.device << ": confirming walks there";
    }
}

}  // namespace
}  // namespace trio::test
