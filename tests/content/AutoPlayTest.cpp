// A level playing itself at a booth: the script's timing, a switch that stops
// the walker, the faster walk and what a visitor's input takes back, and the
// booth's loop of menu, demonstration, visitor and reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "interface/AutoActions.h"
#include "interface/CameraUI.h"
#include "interface/ExhibitorBooth.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A long floor: blue (selected first) is sent along it, the others wait.
constexpr const char* kWalk = R"({
    "floor": {"rows": ["0000000", "0000000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"mode": "basic", "tiles": ["4,1", "5,1", "6,1"]}
    ],
    "cameras": [{"at": [3, 0, 0.5], "distance": 10}, {"at": [3, 0, 1], "distance": 12}],
    "autoActions": {
        "changeWalkSpeed": 2,
        "Actions": [
            {"waitBeforeAction": 6, "autoAction": "SetWaypoint", "targetWaypoint": "6,0"},
            {"waitBeforeAction": 0.6, "autoAction": "SwitchCharacter", "targetCharacter": 1},
            {"waitBeforeAction": 1, "autoAction": "SetWaypoint", "targetWaypoint": "0,1"}
        ]
    }
})";

// Three switches with waits of 1, 0 and 2 seconds.
constexpr const char* kTimed = R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"mode": "basic", "tiles": ["0,1", "1,1", "2,1"]}],
    "autoActions": {
        "Actions": [
            {"waitBeforeAction": 1, "autoAction": "SwitchCharacter", "targetCharacter": 3},
            {"waitBeforeAction": 0, "autoAction": "SwitchCharacter", "targetCharacter": 1},
            {"waitBeforeAction": 2, "autoAction": "NextCameraPosition"}
        ]
    }
})";

// The fixture sets up in its constructor, so that BoothTest can pass its choice of mode before the
// global services are made. Tests then start a level through Play() or, at the booth, let the
// booth load it.
class AutoPlayTest : public EngineTest {
  protected:
    explicit AutoPlayTest(bool booth = false) {
        Screen::SetSimulatesRotation(false);
        // A fixed size keeps the run independent of the machine's display; the destructor undoes
        // it.
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        // An ASSERT contains a return statement and does not compile in a constructor, hence
        // EXPECT here.
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        LevelRegistry& levels = engine.System<LevelRegistry>();
        levels.AddFile(folder.Write("Walk.json", kWalk));
        levels.AddFile(folder.Write("Timed.json", kTimed));
        // The menu: the booth waits there.
        // The menu, reduced to what every scene's reset does: its state, the game unpaused.
        engine.scenes().Register("Menu", 1, [](std::string&) {
            // The manager is looked up when the scene loads, not when it is registered, since the
            // services are created further down.
            if (GameManager* game = GameManager::Instance()) {
                game->SetGameState(GameStates::MainMenu);
                game->SetPause(false);
            }
            return true;
        });
        // The mode has to be chosen before the services are made, as they start in it. It is
        // cleared right after their creation so that the choice does not carry over to the next
        // test.
        if (booth) GameManager::ChooseMode(GameModes::Exhibitor);
        game = &CreateGlobalServices();
        GameManager::ClearChosenMode();
    }
    ~AutoPlayTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    // The level loaded fresh, its script woken as a booth wakes it.
    AutoActions& Play(const char* level) {
        // Set back before loading, so that the level begins at its first section whatever was
        // reached before.
        game->CurrentCheckpoint = 0;
        EXPECT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        // The argument includes inactive objects. The script sleeps after loading and would not be
        // found otherwise.
        AutoActions* script = engine.FindObjectOfType<AutoActions>(true);
        EXPECT_TRUE(script);
        EXPECT_FALSE(script->gameObject().activeSelf()) << "asleep until a booth plays the level";
        // Waking the object is what starts the script, so its waits count from here and not from
        // the load.
        script->gameObject().SetActive(true);
        return *script;
    }
    Player& Character(int n) { return *PlayerManager::Instance()->GetPlayer(n); }
    // A tile's object is named after its id, so the result compares directly with ids such as
    // "6,0".
    std::string TileOf(int n) { return Character(n).currentWaypoint->gameObject().name(); }

    TempDataFolder data;
    TempFolder folder;
    GameManager* game = nullptr;
    // The engine belongs to the base class and is already constructed when this initializer runs.
    ScriptedInput hands{engine.System<InputSystem>()};
};

TEST_F(AutoPlayTest, EachStepWaitsFromTheOneBeforeItAndStandsStillWhilePaused) {
    AutoActions& script = Play("Timed");
    std::vector<double> performed;
    const double start = Time::time();
    int seen = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        Step();
        // Catches up with however many steps the frame performed. Two in the same frame would be
        // recorded with equal times and fail the check that a wait of 0 takes one frame.
        for (; seen < script.currentAction; ++seen) performed.push_back(Time::time() - start);
        // By now the first two steps are done and the two second wait of the third has begun. A
        // wait that ran on through the pause would end with it, near 1 on the game's clock instead
        // of 3.
        if (frame == 60) {  // a pause of two seconds: the waits stand still
            game->SetPause(true);
            Run(2);
            game->SetPause(false);
        }
    }
    ASSERT_EQ(performed.size(), 3u);
    EXPECT_NEAR(performed[0], 1, 1.5 * kFrame);
    // The tolerance of half a frame rules out both the same frame and two frames later.
    EXPECT_NEAR(performed[1] - performed[0], kFrame, 0.5 * kFrame) << "a wait of 0 is the next frame";
    // The waits add up to 1 + 0 + 2 = 3 seconds. The two paused seconds do not appear, because the
    // clock read here stands still as well.
    EXPECT_NEAR(performed[2], 3, 2.5 * kFrame) << "two seconds after the step before";
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(PlayerManager::Instance()->activePlayer, 1);
}

TEST_F(AutoPlayTest, ASwitchHappensWhileTheWalkerWalksAndTheWalkIsTwiceAsFastForTheScene) {
    // Read before the level loads, because the script changes the shared value.
    const float usual = PlayerManager::Instance()->playerSpeed;
    AutoActions& script = Play("Walk");
    Step();
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->playerSpeed, 2 * usual);
    ASSERT_EQ(PlayerManager::Instance()->activePlayer, 2);
    // The script's steps fall due at 6, 6.6 and 7.6 seconds. This stops between the first and
    // second, and the half second below between the second and third.
    Run(6.2);
    EXPECT_EQ(script.currentAction, 1);
    EXPECT_FALSE(Character(2).thePath.empty()) << "blue sets off for the far end";
    Run(0.5);
    ASSERT_EQ(script.currentAction, 2);
    EXPECT_EQ(PlayerManager::Instance()->activePlayer, 1) << "switched while blue walks";
    EXPECT_FALSE(Character(2).thePath.empty());
    // Takes the time to about 9.7 seconds, past the last step, with some two seconds left for
    // green's walk.
    Run(3);
    EXPECT_EQ(TileOf(2), "6,0") << "blue's walk goes on to its end";
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(TileOf(1), "0,1") << "green walked where the last step sent it";
}

TEST_F(AutoPlayTest, AVisitorsInputTakesTheLevelOverWhereItStands) {
    const float usual = PlayerManager::Instance()->playerSpeed;
    AutoActions& script = Play("Walk");
    // After the first step at 6 seconds and before the switch due at 6.6, so blue is under way
    // when the key is pressed.
    Run(6.3);
    ASSERT_EQ(script.currentAction, 1);
    hands.PressKey(Key::Space);
    Step();
    hands.ReleaseKey(Key::Space);
    EXPECT_TRUE(script.HandedOver());
    EXPECT_FLOAT_EQ(PlayerManager::Instance()->playerSpeed, usual) << "a visitor walks at the usual pace";
    // Long enough for both remaining steps to have come due, had the script still been running.
    Run(5);
    EXPECT_EQ(script.currentAction, 1) << "no step after the hand-over";
    EXPECT_EQ(PlayerManager::Instance()->activePlayer, 2);
    EXPECT_EQ(TileOf(1), "0,0") << "green was never sent";
    EXPECT_EQ(TileOf(2), "6,0") << "blue's walk, begun before, ends where it was going";
}

class BoothTest : public AutoPlayTest {
  protected:
    // Passing true starts the services in the Exhibitor mode, in which the booth exists.
    BoothTest() : AutoPlayTest(true) {}
};

TEST_F(BoothTest, TheBoothPlaysAtAnIdleMenuGivesTheLevelToAVisitorAndResetsWhenTheyLeave) {
    // The booth outlives the scenes, so this pointer serves through all the loads below. Scripts
    // belong to their level and are fetched again after each load.
    ExhibitorBooth* booth = ExhibitorBooth::Instance();
    ASSERT_TRUE(booth);
    booth->demoLevel = "Walk";
    booth->demoEndTime = 20;  // the show holds past the in-game idle time-out
    ASSERT_TRUE(engine.scenes().LoadNow("Menu"));
    // Stops one second short of the idle time; the next run ends half a second past it.
    Run(booth->menuIdleTime - 1);
    EXPECT_EQ(booth->boothState, ExhibitorBooth::BoothStates::Menu);
    Run(1.5);
    EXPECT_EQ(booth->boothState, ExhibitorBooth::BoothStates::Demonstrating);
    // The state changes first and the scene follows, hence the extra frames before the active
    // scene is read.
    Step(2);
    ASSERT_EQ(engine.scenes().activeScene(), "Walk");
    ASSERT_TRUE(booth->Playing());
    EXPECT_TRUE(booth->Playing()->gameObject().activeSelf());

    // Playing by itself, the level never shows the idle notice.
    Run(27);
    ASSERT_EQ(engine.scenes().activeScene(), "Walk");
    EXPECT_NE(CameraUI::Instance()->UIState, CameraUI::UIStates::expoTimeOut);
    EXPECT_TRUE(booth->Playing()->Finished());
    // The checks at about 27 and 29 seconds bracket the end of the show: the last step falls due
    // at 7.6 seconds, and demoEndTime adds 20, which makes about 27.6.
    Run(2);
    Step(2);
    ASSERT_EQ(engine.scenes().activeScene(), "Menu") << "back to the menu once the show is over";
    EXPECT_EQ(booth->boothState, ExhibitorBooth::BoothStates::Menu);

    // Again; this time a visitor presses a key and plays on.
    Run(booth->menuIdleTime + 0.5);
    Step(2);
    ASSERT_EQ(engine.scenes().activeScene(), "Walk");
    // Well before the first step at 6 seconds, so the visitor takes over a level in which nobody
    // has moved.
    Run(3);
    hands.PressKey(Key::Space);
    Step();
    hands.ReleaseKey(Key::Space);
    // One more frame lets the booth notice the hand-over that the script has already recorded.
    Step();
    EXPECT_EQ(booth->boothState, ExhibitorBooth::BoothStates::Visitor);
    AutoActions* script = engine.FindObjectOfType<AutoActions>(true);
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->HandedOver());

    // They walk away: the idle notice, unanswered, returns the booth to the menu, reset.
    game->SetCursorSpeed(3);
    Run(CameraUI::Instance()->expoModeTimeOut + 1);
    // The notice comes first and the level stays loaded behind it. The booth leaves for the menu
    // only after a further leaveTime without input.
    ASSERT_EQ(CameraUI::Instance()->UIState, CameraUI::UIStates::expoTimeOut);
    EXPECT_EQ(engine.scenes().activeScene(), "Walk");
    Run(booth->leaveTime + 0.5);
    Step(2);
    EXPECT_EQ(engine.scenes().activeScene(), "Menu");
    EXPECT_EQ(booth->boothState, ExhibitorBooth::BoothStates::Menu);
    // The game must not stay paused and the cursor speed, set to 3 above, must be back at 1, or
    // the next visitor would inherit both.
    EXPECT_FALSE(game->Pause());
    EXPECT_FLOAT_EQ(game->CursorSpeed(), 1) << "the visitor's settings are gone";
}

}  // namespace
}  // namespace trio::test
