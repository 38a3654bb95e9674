// The input dispatcher through the programmatic input source: pinch and wheel
// zoom, stick switching, the back key, the interface's input gate, the gamepad
// cursor, map categories and the presentation helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/CameraMaster.h"
#include "interface/InterfaceTest.h"
#include "mechanisms/Checkpoint.h"
#include "services/StringReplace.h"

namespace trio::test {
namespace {

using InputModes = PlayerManager::InputModes;
using UIStates = CameraUI::UIStates;

// Base of the dispatcher tests. Input comes from a script of touches, buttons and axes, which
// takes effect as frames are stepped, so the tests put a Step between an input and its check.
class InputHelperTest : public InterfaceTest {
  protected:
    // A gamepad's left stick nudged and let go (the game then takes the gamepad as the input method).
    void Nudge(GamepadAxis axis = GamepadAxis::LeftStickY) {
        // The stick goes out and back in two separate frames. Without the second part it would
        // stay pushed and keep steering the pointer in the frames that follow.
        script.ConnectGamepad();
        script.MoveGamepadAxis(axis, 0.8f);
        Step();
        script.MoveGamepadAxis(axis, 0);
        Step();
    }
};

// Zoom.

struct PinchCase {
    const char* name;
    float spread;  // pixels the two fingers move apart in one frame
    float scale;   // the zoom scale after it (1 none)
};

class PinchTest : public InputHelperTest, public ::testing::WithParamInterface<PinchCase> {};

// Two fingers go down 200 pixels apart and then move outwards by half the spread each, so their
// distance grows by exactly the case's spread.
TEST_P(PinchTest, PinchingZoomsBySpreadTimesThreeQuartersOfAThousandth) {
    CameraMaster& rig = Rig(2);
    Party();
    const glm::vec2 a = Centre() - glm::vec2(100, 0);
    const glm::vec2 b = Centre() + glm::vec2(100, 0);
    script.TouchDown(0, a);
    script.TouchDown(1, b);
    Step();
    // Zooming starts as soon as the second finger is down, still at scale 1. The scale changes
    // only with the movement in the next frame.
    ASSERT_TRUE(rig.usingZoom);
    EXPECT_FLOAT_EQ(rig.ZoomScale(), 1);
    const float half = GetParam().spread / 2;
    script.TouchMove(0, a - glm::vec2(half, 0));
    script.TouchMove(1, b + glm::vec2(half, 0));
    Step();
    EXPECT_NEAR(rig.ZoomScale(), GetParam().scale, 1e-5);
    EXPECT_TRUE(green->thePath.empty()) << "two fingers are no tap";
}

INSTANTIATE_TEST_SUITE_P(Spreads, PinchTest,
                         ::testing::Values(PinchCase{"apart_100", 100, 0.925f},
                                           PinchCase{"apart_400", 400, 0.7f},
                                           PinchCase{"together_clamped", -100, 1.0f},
                                           PinchCase{"apart_far_clamped", 2000, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pinch that ends close to the full view is dropped, while a strong one is kept after the
// fingers lift.
TEST_F(InputHelperTest, LiftingAllFingersAfterAPinchSpringsBackNearFullView) {
    CameraMaster& rig = Rig(2);
    Party();
    // By the pinch rule a spread of 100 leaves the scale at 0.925, which springs back to 1, and
    // 600 leaves it at 0.55, which stays. The border between the two lies somewhere in that gap
    // and is not pinned down here.
    for (const auto& [spread, stays] : {std::pair{100.0f, false}, std::pair{600.0f, true}}) {
        SCOPED_TRACE(spread);
        const glm::vec2 a = Centre() - glm::vec2(200, 0);
        const glm::vec2 b = Centre() + glm::vec2(200, 0);
        script.TouchDown(0, a);
        script.TouchDown(1, b);
        Step();
        script.TouchMove(0, a - glm::vec2(spread / 2, 0));
        script.TouchMove(1, b + glm::vec2(spread / 2, 0));
        Step();
        script.TouchUp(0, a - glm::vec2(spread / 2, 0));
        script.TouchUp(1, b + glm::vec2(spread / 2, 0));
        Step(2);
        // The spring back takes time, so the scale is read only after it has had 0.6 s to finish.
        Run(0.6);
        EXPECT_EQ(rig.usingZoom, stays);
        if (!stays) {
            EXPECT_FLOAT_EQ(rig.ZoomScale(), 1);
        }
        // Brings the rig back to the full view, so the second pass starts without the zoom of the
        // first.
        rig.PanZoomRelease(true, 0.1f);
        Run(0.2);
    }
}

// One turn of the wheel. A smaller scale means a closer view, so zooming in lowers the number.
struct WheelCase {
    const char* name;
    float zoomedTo;  // 1: not zoomed before the wheel turns
    float ticks;
    float scale;
    bool zoomed;
};

class WheelTest : public InputHelperTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, TheWheelZoomsInAlwaysAndOutOnlyWhenZoomed) {
    CameraMaster& rig = Rig(2);
    Party();
    UseMouse(Centre());
    // Zooms in beforehand through the rig, not the wheel: for a start at 0.6 the pan is given 0.4.
    // The release with false keeps that zoom, where true, as used in the pinch test, gives it up.
    if (GetParam().zoomedTo < 1) {
        rig.PanZoom(1 - GetParam().zoomedTo, Centre(), {0, 0});
        rig.PanZoomRelease(false, 0.5f);
    }
    script.ScrollWheel(GetParam().ticks);
    Step(3);
    EXPECT_NEAR(rig.ZoomScale(), GetParam().scale, 1e-5);
    EXPECT_EQ(rig.usingZoom, GetParam().zoomed);
}

// One tick changes the scale by 0.2. Upwards it goes from 1 to 0.8 or from 0.6 to 0.4, downwards
// from 0.6 to 0.8. At full view a tick down does nothing and does not even start a zoom.
INSTANTIATE_TEST_SUITE_P(Ticks, WheelTest,
                         ::testing::Values(WheelCase{"down_not_zoomed", 1, -1, 1, false},
                                           WheelCase{"up_not_zoomed", 1, 1, 0.8f, true},
                                           WheelCase{"down_zoomed", 0.6f, -1, 0.8f, true},
                                           WheelCase{"up_zoomed", 0.6f, 1, 0.4f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A one-finger drag turns the camera. Letting go sets the target back to 0, and although the
// finger began on a tile, the drag must not send green walking.
TEST_F(InputHelperTest, DraggingTurnsTheViewAndTheReleaseTurnsItBack) {
    CameraMaster& rig = Rig(2);
    Party();
    const glm::vec2 at = ScreenOf(At(1, 0, 4));
    script.TouchDown(0, at);
    Step();
    script.TouchMove(0, at + glm::vec2(0.2f * kWidth, 0));
    Step();
    const float half = std::numbers::pi_v<float> / 2;
    // The drag, as a share of the screen width, is shaped by two sines and scaled to at most 15.
    // For 0.2 the inner sine is about 0.309, the outer about 0.467, and the target about 7.
    EXPECT_NEAR(rig.rotateTarget, std::sin(std::sin(0.2f * half) * half) * 15, 1e-4);
    script.TouchUp(0, at + glm::vec2(0.2f * kWidth, 0));
    Step();
    EXPECT_FLOAT_EQ(rig.rotateTarget, 0);
    EXPECT_TRUE(green->thePath.empty());
}

// The press on blue is remembered until the finger lifts. A second finger must forget it, so that
// lifting both neither selects blue nor starts a walk.
TEST_F(InputHelperTest, ASecondFingerCancelsAOneFingerPress) {
    Party();
    script.TouchDown(0, ScreenOf(*blue));
    Step();
    // Confirms that the press was taken up in the first place. Without this the null check below
    // could pass for the wrong reason.
    ASSERT_EQ(dispatcher->playerHit.get(), blue);
    script.TouchDown(1, Centre());
    Step();
    EXPECT_EQ(dispatcher->playerHit.get(), nullptr);
    script.TouchUp(0, ScreenOf(*blue));
    script.TouchUp(1, Centre());
    Step(2);
    EXPECT_EQ(party->activePlayer, 1);
    EXPECT_TRUE(green->thePath.empty());
}

// Character keys.

TEST_F(InputHelperTest, HoldingTheStickSwitchesOnceUntilItReturnsToRest) {
    Party();
    // The stick is held for a whole second, long enough for repeated switches if holding it
    // counted more than once.
    script.MoveAxis("UIHorizontal", 1);
    Run(1);
    EXPECT_EQ(party->activePlayer, 2) << "one switch for one push";
    script.MoveAxis("UIHorizontal", 0);
    // The frames at rest arm the stick for the next push. Without them the second push would be
    // part of the first and switch nothing.
    Step(2);
    script.MoveAxis("UIHorizontal", 1);
    Step();
    EXPECT_EQ(party->activePlayer, 3);
    script.MoveAxis("UIHorizontal", 0);
    Step(2);
    Run(0.3);
    script.MoveAxis("UIHorizontal", -1);
    Step();
    EXPECT_EQ(party->activePlayer, 2) << "left is the previous character";
}

// The letter and number keys choose a character in normal mode and do nothing in the door and
// justBreakables modes.
TEST_F(InputHelperTest, CharacterKeysSwitchOnlyInNormalMode) {
    Party();
    struct Case {
        trio::Key key;
        InputModes mode;
        int selected;
    };
    // The rows build on each other, starting from character 1. Digit3 and Digit2 select directly,
    // E goes on from 2 to 3 and Q back to 2. The last two rows press Digit1 in other modes and
    // must leave 2 selected.
    const Case cases[] = {
        {trio::Key::Digit3, InputModes::normal, 3}, {trio::Key::Digit2, InputModes::normal, 2},
        {trio::Key::E, InputModes::normal, 3},      {trio::Key::Q, InputModes::normal, 2},
        {trio::Key::Digit1, InputModes::door, 2},   {trio::Key::Digit1, InputModes::justBreakables, 2}};
    for (const Case& c : cases) {
        party->inputMode = c.mode;
        Key(c.key);
        EXPECT_EQ(party->activePlayer, c.selected) << KeyName(c.key) << " " << EnumName(c.mode);
        Run(0.3);
    }
}

// The back key (Escape) with touch input: undo while there is a move to undo,
// else the go-to-main-menu question; in door mode always the question.
struct BackCase {
    // The cases differ in the input mode and in whether a move was made first. The last two fields
    // give the state and the number of restore points expected after the key.
    const char* name;
    InputModes mode;
    bool moved;
    UIStates state;
    size_t restorePoints;
};

class BackKeyTest : public InputHelperTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, TheBackKeyUndoesOrAsksToLeave) {
    Checkpoint& current = board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    Party();
    Run(1);
    // The starting position is saved as the first point. A finished walk adds a second, so a count
    // of 2 means there is a move to undo and 1 means there is none.
    current.SaveRestorePoint();
    if (GetParam().moved) {
        Tap(ScreenOf(At(0, 0, 4)));
        // Time for green to walk from (0, 0, 2) to the tapped tile. The two checks that follow
        // stop the test if the walk, or the point saved for it, is missing.
        Run(4);
        ASSERT_EQ(green->currentWaypoint.get(), &At(0, 0, 4));
        ASSERT_EQ(current.restorePoints.size(), 2u);
    }
    // The mode is set after the walk, so it affects the back key and not the tap that made the
    // move.
    party->inputMode = GetParam().mode;
    Key(trio::Key::Escape);
    EXPECT_EQ(ui->UIState, GetParam().state);
    EXPECT_EQ(current.restorePoints.size(), GetParam().restorePoints);
    if (GetParam().moved && GetParam().mode == InputModes::normal) {
        EXPECT_EQ(green->currentWaypoint.get(), &At(0, 0, 2)) << "the move is undone";
    }
}

// The count tells an undo from a key that did nothing. After a move, normal mode drops from 2
// points to 1. In justBreakables the state also stays inGame, but the count stays at 2: the key
// neither undoes nor asks.
INSTANTIATE_TEST_SUITE_P(
    Modes, BackKeyTest,
    ::testing::Values(BackCase{"normal_after_a_move", InputModes::normal, true, UIStates::inGame, 1},
                      BackCase{"normal_nothing_to_undo", InputModes::normal, false,
                               UIStates::pocketMenu_MainMenuConfirm, 1},
                      BackCase{"door", InputModes::door, true, UIStates::pocketMenu_MainMenuConfirm, 2},
                      BackCase{"just_breakables", InputModes::justBreakables, true, UIStates::inGame, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputHelperTest, TheRightButtonAndCancelUndoWithThePointer) {
    Checkpoint& current = board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    Party();
    Run(1);
    current.SaveRestorePoint();
    // The two rounds make the same move and differ in how it is undone, first with the right
    // button and then with Backspace. The undo puts green back and leaves one point, so the second
    // round starts just like the first.
    for (int i = 0; i < 2; ++i) {
        UseMouse(ScreenOf(At(0, 0, 4)));
        Click(ScreenOf(At(0, 0, 4)));
        Run(4);
        ASSERT_EQ(current.restorePoints.size(), 2u);
        if (i == 0) {
            script.PressMouseButton(MouseButton::Right);
            Step();
            script.ReleaseMouseButton(MouseButton::Right);
            Step();
        } else {
            Key(trio::Key::Backspace);
        }
        EXPECT_EQ(current.restorePoints.size(), 1u) << i;
        EXPECT_EQ(green->currentWaypoint.get(), &At(0, 0, 2)) << i;
        Run(0.5);
    }
}

// The interface's input gate.

struct GateCase {
    // The walks field says whether a tap on a reachable tile must give green a path in this state.
    const char* name;
    UIStates state;
    bool walks;
};

class InputGateTest : public InputHelperTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(InputGateTest, TapsReachTheBoardOnlyInPlayAndThePocketMenu) {
    Party();
    // Written directly and not requested, so the game is not paused and no input hold is started.
    // The state by itself must then decide whether the tap gets through.
    ui->UIState = GetParam().state;
    Tap(ScreenOf(At(1, 0, 4)));
    EXPECT_EQ(!green->thePath.empty(), GetParam().walks);
}

// The undo highlight lets taps through like the menu it belongs to. The full pages, the confirm
// and restart pages and the idle notice do not.
INSTANTIATE_TEST_SUITE_P(States, InputGateTest,
                         ::testing::Values(GateCase{"inGame", UIStates::inGame, true},
                                           GateCase{"pocketMenu", UIStates::pocketMenu, true},
                                           GateCase{"highlightUndo", UIStates::pocketMenu_HighlighUndo, true},
                                           GateCase{"mainSettings", UIStates::mainSettings, false},
                                           GateCase{"colorBlind", UIStates::colorBlind, false},
                                           GateCase{"audio", UIStates::pocketMenu_Audio, false},
                                           GateCase{"mainMenuConfirm", UIStates::pocketMenu_MainMenuConfirm,
                                                    false},
                                           GateCase{"restart", UIStates::pocketMenu_Restart, false},
                                           GateCase{"expoTimeOut", UIStates::expoTimeOut, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tries five separate reasons to ignore a tap, one per pass, with the same tap each time.
TEST_F(InputHelperTest, NoTapReachesTheBoardWhileBlockedPausedOrSwitchedOff) {
    Party();
    enum class Block { InputTime, Pause, NoInput, NotInALevel, NoFocus };
    for (Block block : {Block::InputTime, Block::Pause, Block::NoInput, Block::NotInALevel, Block::NoFocus}) {
        switch (block) {
            case Block::InputTime:
                // Ten seconds ahead, so the hold cannot run out during the tap.
                ui->allowableInputTime = Time::time() + 10;
                break;
            case Block::Pause:
                game->SetPause(true);
                break;
            case Block::NoInput:
                party->inputMode = InputModes::noInput;
                break;
            case Block::NotInALevel:
                game->gameState = GameStates::MainMenu;
                break;
            case Block::NoFocus:
                // Focus is lost through an input event, as a window would report it, and so is
                // handled when the queue is next processed.
                input().Queue(InputEvent::Of(InputEvent::Type::FocusLost));
                break;
        }
        Tap(ScreenOf(At(1, 0, 4)));
        EXPECT_TRUE(green->thePath.empty()) << static_cast<int>(block);
        // Everything is put back whichever reason was used, so each pass tests a single one. The
        // Step at the end lets the queued focus event take effect before the next pass.
        ui->allowableInputTime = 0;
        game->SetPause(false);
        party->inputMode = InputModes::normal;
        game->gameState = GameStates::InGame;
        input().Queue(InputEvent::Of(InputEvent::Type::FocusGained));
        Step();
    }
    // Shows that the tile can be reached and that the reset works. Otherwise the empty paths above
    // would prove nothing.
    Tap(ScreenOf(At(1, 0, 4)));
    EXPECT_FALSE(green->thePath.empty()) << "and once open again, it does";
}

// The gamepad cursor.

TEST_F(InputHelperTest, ASwitchToTouchHidesTheCursorAtOnceAndTheGamepadBringsItBackWhereItWas) {
    Party();
    GameObject& cursor = *dispatcher->objectToHide;
    ASSERT_FALSE(cursor.activeSelf());
    Nudge();
    EXPECT_TRUE(dispatcher->UsingCursor);
    // The cursor is switched on at once, but its graphic appears after short real-time waits,
    // hence the extra frames.
    Step(2);
    ASSERT_TRUE(cursor.activeSelf());
    // The stick steers the pointer away from the centre.
    script.MoveGamepadAxis(GamepadAxis::LeftStickX, 1);
    // Twenty frames of full stick carry the pointer more than 50 pixels to the right of the
    // centre. That makes the stored position different from the default one, so a later return to
    // it means something.
    Step(20);
    script.MoveGamepadAxis(GamepadAxis::LeftStickX, 0);
    Step();
    const glm::vec2 left = dispatcher->mouse->screenPosition();
    ASSERT_GT(left.x, Centre().x + 50);

    // The touch is far from the pointer, so the stored position below must be the cursor's own and
    // not that of the finger.
    script.TouchDown(0, {100, 100});
    Step();
    EXPECT_FALSE(dispatcher->UsingCursor);
    EXPECT_FALSE(cursor.activeSelf()) << "hidden in the frame of the switch";
    EXPECT_EQ(dispatcher->storedCursorPosition, left);
    script.TouchUp(0, {100, 100});
    Step(2);

    // Moves the pointer away from the stored spot. If the gamepad merely left it where it was, the
    // final comparison would fail.
    dispatcher->mouse->SetScreenPosition({10, 10});
    // A button wakes the gamepad without steering, unlike the stick, so the pointer's position can
    // be compared exactly.
    script.PressGamepadButton(GamepadButton::DPadUp);
    Step();
    script.ReleaseGamepadButton(GamepadButton::DPadUp);
    EXPECT_TRUE(dispatcher->UsingCursor);
    EXPECT_FALSE(cursor.activeSelf()) << "shown only after two short real-time waits";
    // Measured in unscaled time, as the waits are. The loop gives up after one second, so a cursor
    // that stays hidden fails the test and does not hang it.
    const float start = Time::unscaledTime();
    while (!cursor.activeSelf() && Time::unscaledTime() < start + 1) Step();
    // The waits add up to 0.02 s but end on a frame, so the tolerance is a frame and a half at 60
    // frames a second.
    EXPECT_NEAR(Time::unscaledTime() - start, 0.02, 1.5 / 60);
    EXPECT_EQ(dispatcher->mouse->screenPosition(), left) << "back where it was";
}

// The graphic's Press flag follows the button both ways: set while A is held and cleared on
// release.
TEST_F(InputHelperTest, TheCursorGraphicPressesWithTheGamepadsPressButton) {
    Party();
    Nudge();
    Animator& cursor = *dispatcher->animator;
    script.PressGamepadButton(GamepadButton::A);
    Step();
    EXPECT_TRUE(cursor.GetBool("Press"));
    script.ReleaseGamepadButton(GamepadButton::A);
    Step();
    EXPECT_FALSE(cursor.GetBool("Press"));
}

// While the game is paused its own time stands still. A wait counted in game time would not end,
// and the cursor would stay hidden.
TEST_F(InputHelperTest, TheCursorShowsAfterItsRealTimeWaitsEvenWhilePaused) {
    Party();
    game->SetPause(true);
    Nudge();
    Step(3);
    EXPECT_TRUE(dispatcher->objectToHide->activeSelf());
}

// The cursor field covers both results: whether the gamepad turns the cursor on, and whether its
// graphic is ever seen.
struct StoryCase {
    const char* name;
    GameStates state;
    bool cursor;
};

class StoryCursorTest : public InputHelperTest, public ::testing::WithParamInterface<StoryCase> {};

TEST_P(StoryCursorTest, TheGamepadNeverShowsTheCursorInAStoryScene) {
    Step();
    game->gameState = GetParam().state;
    // Applies the settings for the scene just set. Changing gameState alone does not do that here,
    // so the order of these two lines matters.
    dispatcher->ResetSettings();
    script.ConnectGamepad();
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 0.8f);
    bool everShown = false;
    // The graphic is checked in each of ten frames and not just at the end, so a cursor that
    // flashes up and is hidden again also counts as shown.
    for (int i = 0; i < 10; ++i) {
        Step();
        everShown = everShown || dispatcher->objectToHide->activeSelf();
    }
    EXPECT_EQ(dispatcher->UsingCursor, GetParam().cursor);
    EXPECT_EQ(everShown, GetParam().cursor);
}

// The main menu row is the counter-example: the same stick movement does bring up the cursor
// there, so the three story rows do not pass merely because the input was missed.
INSTANTIATE_TEST_SUITE_P(Scenes, StoryCursorTest,
                         ::testing::Values(StoryCase{"intro", GameStates::Intro, false},
                                           StoryCase{"outro", GameStates::Outro, false},
                                           StoryCase{"gold", GameStates::Gold, false},
                                           StoryCase{"mainMenu", GameStates::MainMenu, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the main menu the right stick turns the cursor on and a press on the directional pad turns it
// off again, handing the menu back to button navigation.
TEST_F(InputHelperTest, TheStickInAMenuTurnsTheCursorOff) {
    Step();
    game->gameState = GameStates::MainMenu;
    dispatcher->ResetSettings();
    Nudge(GamepadAxis::RightStickX);
    ASSERT_TRUE(dispatcher->UsingCursor);
    script.PressGamepadButton(GamepadButton::DPadLeft);
    Step();
    EXPECT_FALSE(dispatcher->UsingCursor);
    // The two cursor categories are exchanged together: one is enabled as the other is disabled,
    // so their bindings are not active at the same time.
    EXPECT_TRUE(input().IsCategoryEnabled("CursorOff"));
    EXPECT_FALSE(input().IsCategoryEnabled("CursorOn"));
}

TEST_F(InputHelperTest, TheCursorMovesAtTheSettingsSpeedWithTheSpeedButtons) {
    Party();
    game->SetCursorSpeed(1.5f);
    Nudge();
    struct Case {
        float faster;  // the right trigger: speed up
        float slower;  // the left trigger: slow down
        float speed;
    };
    // The right trigger doubles the speed and the left one cuts it to 0.3. From 1.5 that gives 3
    // and 0.45. With both held the factors multiply: 1.5 x 2 x 0.3 = 0.9.
    const Case cases[] = {{0, 0, 1.5f}, {1, 0, 3}, {0, 1, 0.45f}, {1, 1, 0.9f}};
    for (const Case& c : cases) {
        script.MoveGamepadAxis(GamepadAxis::RightTrigger, c.faster);
        script.MoveGamepadAxis(GamepadAxis::LeftTrigger, c.slower);
        Step();
        // The speed is meaningful only while the cursor is in use, so the test stops if a trigger
        // has switched it off.
        ASSERT_TRUE(dispatcher->UsingCursor);
        EXPECT_NEAR(dispatcher->mouse->pointerSpeed(), c.speed, 1e-5) << c.faster << " " << c.slower;
    }
}

// Says which of the two scene categories must be enabled. In the story and splash scenes neither
// is.
struct CategoryCase {
    const char* name;
    GameStates state;
    bool mainMenu;
    bool inGame;
};

class CategoryTest : public InputHelperTest, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryTest, EachSceneSwitchesTheMenuAndLevelBindings) {
    Step();
    EXPECT_FALSE(input().IsCategoryEnabled("Mouse"));
    EXPECT_TRUE(input().IsCategoryEnabled("UI"));
    game->gameState = GetParam().state;
    dispatcher->ResetSettings();
    EXPECT_EQ(input().IsCategoryEnabled("MainMenu"), GetParam().mainMenu);
    EXPECT_EQ(input().IsCategoryEnabled("InGame"), GetParam().inGame);
    // Sets one category wrong on purpose. Only then can the test see that connecting a controller
    // applies the scene's settings anew.
    input().SetCategoryEnabled("MainMenu", !GetParam().mainMenu);
    script.ConnectGamepad(1);
    Step();
    EXPECT_EQ(input().IsCategoryEnabled("MainMenu"), GetParam().mainMenu)
        << "a new controller re-applies them";
}

INSTANTIATE_TEST_SUITE_P(States, CategoryTest,
                         ::testing::Values(CategoryCase{"mainMenu", GameStates::MainMenu, true, false},
                                           CategoryCase{"inGame", GameStates::InGame, false, true},
                                           CategoryCase{"intro", GameStates::Intro, false, false},
                                           CategoryCase{"credits", GameStates::Credits, false, false},
                                           CategoryCase{"splash", GameStates::SplashScreen, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Presentation.

TEST_F(InputHelperTest, TheCursorGraphicFollowsThePointerAfterTheFirstMove) {
    Step();
    RectTransform& cursor = *dispatcher->objectToMove;
    const glm::vec2 before = cursor.anchoredPosition;
    // Makes the next position change count as the first one, which only sets this flag and does
    // not move the graphic.
    dispatcher->oneFrameBuffer = false;
    dispatcher->OnScreenPositionChanged({0, 0});
    EXPECT_EQ(cursor.anchoredPosition, before) << "the first call only arms it";
    dispatcher->mouse->SetScreenPosition({kWidth * 0.75f, kHeight * 0.25f});
    // The graphic is placed relative to the centre of the screen. 0.75 of the width minus 0.5
    // gives +0.25, and 0.25 of the height minus 0.5 gives -0.25.
    EXPECT_NEAR(cursor.anchoredPosition.x, kWidth * 0.25f, 1e-3);
    EXPECT_NEAR(cursor.anchoredPosition.y, -kHeight * 0.25f, 1e-3);
}

TEST_F(InputHelperTest, TheAchievementBannerTakesTheAchievementsIconNumberAndTexts) {
    Step();
    CanvasGroup& banner = *overlay().achievementAnimator->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(banner.alpha, 0) << "hidden until an achievement is shown";
    // Gives the entry a known sprite name, so the banner's image can be checked whatever the list
    // holds.
    achievements->Achievements[3].Sprite = "AroundIGo";
    overlay().ShowAchievementUnlock(3);
    Step();
    EXPECT_FLOAT_EQ(banner.alpha, 1);
    Run(4.5);
    EXPECT_FLOAT_EQ(banner.alpha, 0) << "and hidden again after its show";
    EXPECT_EQ(overlay().selectedAchievementImage->sprite, "AroundIGo");
    // The number shown counts from 1 while the text keys use the index from 0, padded to two
    // digits: index 3 reads "4" but looks up achievement_03.
    EXPECT_EQ(overlay().selectedAchievementNumber->text, "4");
    EXPECT_EQ(overlay().selectedAchievementName->key, "achievement_03_name");
    EXPECT_EQ(overlay().selectedAchievementInfo->key, "achievement_03_info");
    overlay().ShowAchievementUnlock(16);
    EXPECT_EQ(overlay().selectedAchievementName->key, "achievement_16_name");
    LogCapture log;
    // Index 17 is refused with a log line and the banner is left alone. The "17" below is still
    // the number of index 16, since index 17 would have shown "18".
    overlay().ShowAchievementUnlock(17);
    EXPECT_TRUE(log.Contains("Achievement not found"));
    EXPECT_EQ(overlay().selectedAchievementNumber->text, "17");
}

TEST_F(InputHelperTest, TheQualityNoticeShowsForSixSecondsOfGameTime) {
    Step();
    GameObject& notice = *overlay().qualityNotice;
    overlay().IssueQualityNotice();
    EXPECT_TRUE(notice.activeSelf());
    // Checks on both sides of the limit: still there at 5.9 s and gone at 6.1 s.
    Run(5.9);
    EXPECT_TRUE(notice.activeSelf());
    Run(0.2);
    EXPECT_FALSE(notice.activeSelf());
    // Shown again by hand, to check that DisableObject hides the notice at once, apart from the
    // timer.
    notice.SetActive(true);
    overlay().DisableObject(nullptr);
    EXPECT_FALSE(notice.activeSelf());
}

TEST_F(InputHelperTest, TheLabelsShowTheVersionAndTheLog) {
    Step();
    // Only the leading v and the presence of more text are checked, so the test does not need
    // changing with each new version.
    EXPECT_EQ(overlay().versionText->text.substr(0, 1), "v");
    EXPECT_GT(overlay().versionText->text.size(), 1u);
    EXPECT_EQ(overlay().logText->text, "");
    overlay().Log("one");
    overlay().Log("two");
    // Each entry is added with a line break in front of it, so the text begins with an empty line.
    EXPECT_EQ(overlay().logText->text, "\none\ntwo");
}

TEST_F(InputHelperTest, TheScreenFadeDarkensOnItsTriggersAndAResetClearsIt) {
    Step();
    Animator& fade = *overlay().FadeAnimator;
    Image& image = *fade.GetComponent<Image>();
    EXPECT_FLOAT_EQ(image.color.a, 0);
    fade.SetTrigger("FadeOutQuick");
    // The fade runs over time, so the alpha is read after half a second, when it must have reached
    // full darkness.
    Run(0.5);
    EXPECT_FLOAT_EQ(image.color.a, 1);
    // The reset must clear the fade without a fade-in trigger. Otherwise a new scene could start
    // behind a dark screen.
    dispatcher->ResetSettings();
    Step();
    EXPECT_FLOAT_EQ(image.color.a, 0);
}

TEST_F(InputHelperTest, TheDispatcherSurvivesSceneLoadsAndASecondOneRemovesItself) {
    Step();
    EXPECT_TRUE(dispatcher->gameObject().persistent());
    EXPECT_EQ(InputHelper::Instance(), dispatcher);
    // Held by a Ref because the object is expected to be destroyed. The Ref then tests as false,
    // where a plain pointer would be left dangling.
    Ref<GameObject> second = &BuildInputHelper();
    // The second dispatcher gets a frame to notice the first one and remove itself. Instance must
    // go on naming the first throughout.
    Step();
    EXPECT_EQ(InputHelper::Instance(), dispatcher);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace trio::test
