// The input step with the game's bindings: actions across frames, axes and their
// time at rest, categories, controller types, the virtual pointer, touches, raw
// keys, notifications and the scripted player.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

class InputSystemTest : public EngineTest {
  protected:
    // Members are built in the order they are declared, so input must stay ahead of script, which
    // is constructed from it. The engine comes from the base class and exists before both.
    InputSystemTest() : input(engine.System<InputSystem>()), script(input) {
        EXPECT_TRUE(input.LoadBindings(TRIO_CONTENT_DIR "/input/bindings.json"));
        // The pointer tests rely on this size: their pixel speeds and edges follow from a height
        // of 600.
        Screen::SetHeadless(1000, 600, 96);
        Step();  // the first frame has no duration; start from a running clock
    }
    // The screen size is static state and outlives the fixture, so it is put back for the tests
    // that follow.
    ~InputSystemTest() override { Screen::ResetHeadless(); }
    // Button state as "down held up" letters, e.g. "dh-".
    std::string Button(const std::string& action) {
        return std::string(input.GetButtonDown(action) ? "d" : "-") + (input.GetButton(action) ? "h" : "-") +
               (input.GetButtonUp(action) ? "u" : "-");
    }
    // Brings on the gamepad cursor's category and takes off its counterpart. The last line makes
    // the script pick gamepad elements when it is asked for an action or axis by name; by default
    // it would look for a keyboard or mouse binding.
    void UseGamepadCursor() {
        script.ConnectGamepad();
        input.SetCategoryEnabled("CursorOn", true);
        input.SetCategoryEnabled("CursorOff", false);
        script.UseController(ControllerType::Joystick);
    }

    InputSystem& input;
    ScriptedInput script;
};

TEST_F(InputSystemTest, ButtonsArePressedHeldAndReleasedAcrossFrames) {
    // The script only queues events. Nothing can be read from them until the next Step, so each
    // check below follows one.
    script.PressKey(Key::Return);
    Step();
    EXPECT_EQ(Button("UISubmit"), "dh-");
    Step();
    EXPECT_EQ(Button("UISubmit"), "-h-");
    // A second element of the same action keeps it held when the first lets go.
    script.PressGamepadButton(GamepadButton::A);
    // The key goes up while the pad button is down. The action is held as long as one of its
    // elements is, so neither a release nor a second press may be seen.
    script.ReleaseKey(Key::Return);
    Step();
    EXPECT_EQ(Button("UISubmit"), "-h-");
    script.ReleaseGamepadButton(GamepadButton::A);
    Step();
    EXPECT_EQ(Button("UISubmit"), "--u");
    Step();
    EXPECT_EQ(Button("UISubmit"), "---");

    // Down and up between two frames: pressed in the first, released in the next.
    script.PressKey(Key::Space);
    // Both events fall into one frame. The press must still be seen, so the release is put off to
    // the next frame instead of the two cancelling out.
    script.ReleaseKey(Key::Space);
    Step();
    EXPECT_EQ(Button("UISubmit"), "dh-");
    Step();
    EXPECT_EQ(Button("UISubmit"), "--u");
    EXPECT_FALSE(input.GetAnyButton());
}

TEST_F(InputSystemTest, AxesGiveRawSmoothedDeltaAndTimeAtRest) {
    script.PressKey(Key::Right);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), 1);
    // The delta is this frame's value minus the last one: 1 - 0 here, and 0 in the next frame
    // although the key is still down.
    EXPECT_FLOAT_EQ(input.GetAxisRawDelta("UIHorizontal"), 1);
    EXPECT_FLOAT_EQ(input.GetAxisRawTimeInactive("UIHorizontal"), 0);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRawDelta("UIHorizontal"), 0);
    // Opposite keys cancel.
    script.PressKey(Key::Left);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), 0);
    // With Right let go, only Left still counts, so the axis goes from 0 to -1 without a new key
    // press.
    script.ReleaseKey(Key::Right);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), -1);
    script.ReleaseKey(Key::Left);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), 0);
    // Coming to rest from -1 is a change of +1.
    EXPECT_FLOAT_EQ(input.GetAxisRawDelta("UIHorizontal"), 1);
    EXPECT_FLOAT_EQ(input.GetAxisRawTimeInactive("UIHorizontal"), 0)
        << "at rest for no time in the frame it stops";
    // The count starts at 0 in the frame that stopped, so 30 more frames at 60 a second give 0.5
    // s.
    Step(30);
    EXPECT_NEAR(input.GetAxisRawTimeInactive("UIHorizontal"), 0.5f, 1e-4);

    // "Scroll" is smoothed at 6 units a second and starts from rest when turned round.
    script.PressKey(Key::PageUp);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Scroll"), 1);
    // 6 units a second over a 60th of a second is 0.1 for each frame. The raw value jumps to 1 at
    // once.
    EXPECT_NEAR(input.GetAxis("Scroll"), 0.1f, 1e-5);
    EXPECT_NEAR(input.GetAxisDelta("Scroll"), 0.1f, 1e-5);
    // Ten frames would be enough to reach 1; the extra ones show that the value stops there.
    Step(20);
    EXPECT_FLOAT_EQ(input.GetAxis("Scroll"), 1);
    script.ReleaseKey(Key::PageUp);
    script.PressKey(Key::PageDown);
    Step();
    // Falling smoothly from 1 would give 0.9 here. The reversal drops the old value first and then
    // takes one step of 0.1 the other way.
    EXPECT_NEAR(input.GetAxis("Scroll"), -0.1f, 1e-5);
}

TEST_F(InputSystemTest, SticksPassTheirDeadZoneAndTriggersPressButtons) {
    script.ConnectGamepad();
    struct Case {
        GamepadAxis axis;
        float value;
        // Returns a float so that axes and buttons fit one table; a button reads as 1 or 0.
        std::function<float()> read;
        float expected;
    };
    // The stick values fit a dead zone of 0.2 with the rest stretched over the full range: 0.15
    // gives 0, and 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The trigger acts as a button whose threshold
    // lies between 0.4 and 0.7.
    const std::vector<Case> cases = {
        {GamepadAxis::LeftStickX, 0.15f, [&] { return input.GetAxisRaw("UIHorizontal"); }, 0},
        {GamepadAxis::LeftStickX, 0.6f, [&] { return input.GetAxisRaw("UIHorizontal"); }, 0.5f},
        {GamepadAxis::LeftStickX, -1.0f, [&] { return input.GetAxisRaw("UIHorizontal"); }, -1},
        {GamepadAxis::LeftStickY, 0.6f, [&] { return input.GetAxisRaw("UIVertical"); }, 0.5f},
        {GamepadAxis::RightTrigger, 0.4f, [&] { return input.GetButton("MouseSpeedUp") ? 1.0f : 0.0f; }, 0},
        {GamepadAxis::RightTrigger, 0.7f, [&] { return input.GetButton("MouseSpeedUp") ? 1.0f : 0.0f; }, 1},
    };
    for (const Case& c : cases) {
        script.MoveGamepadAxis(c.axis, c.value);
        Step();
        EXPECT_NEAR(c.read(), c.expected, 1e-5) << GamepadAxisName(c.axis) << " at " << c.value;
        // Back to rest with a frame of its own, so that no case starts from the value the one
        // before it left.
        script.MoveGamepadAxis(c.axis, 0);
        Step();
    }
}

TEST_F(InputSystemTest, CategoriesSwitchTheirBindingsOnAndOff) {
    EXPECT_TRUE(input.IsCategoryEnabled("UI"));
    EXPECT_FALSE(input.IsCategoryEnabled("InGame"));
    // The same key is bound to "SwitchTo1" in one category and to "Amulet1" in another, and both
    // are off at first, so neither may react.
    script.PressKey(Key::Digit1);
    Step();
    EXPECT_FALSE(input.GetButton("SwitchTo1"));
    EXPECT_FALSE(input.GetButton("Amulet1"));

    input.SetCategoryEnabled("InGame", true);
    Step();
    EXPECT_EQ(Button("SwitchTo1"), "dh-") << "a key held while its category comes on presses the action";
    // The key is never let go. Swapping the categories in one frame releases the one action and
    // presses the other.
    input.SetCategoryEnabled("InGame", false);
    input.SetCategoryEnabled("MainMenu", true);
    Step();
    EXPECT_EQ(Button("SwitchTo1"), "--u");
    EXPECT_EQ(Button("Amulet1"), "dh-");

    // "Mouse" makes the left button a submit; switched off, only "MouseLeftButton" remains.
    input.SetCategoryEnabled("Mouse", false);
    script.PressMouseButton(MouseButton::Left);
    Step();
    EXPECT_TRUE(input.GetButton("MouseLeftButton"));
    EXPECT_FALSE(input.GetButton("UISubmit"));

    LogCapture log;
    input.SetCategoryEnabled("Menu", true);
    input.SetCategoryEnabled("Menu", false);
    EXPECT_FALSE(input.IsCategoryEnabled("Menu"));
    // The unknown name was used three times, yet it is logged once. Switching it on doesn't create
    // a category either.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Input: no category \"Menu\""));
}

TEST_F(InputSystemTest, TheLastActiveControllerFollowsThePlayersHands) {
    script.ConnectGamepad();
    Step();
    struct Case {
        std::function<void()> act;
        ControllerType expected;
    };
    // The cases run in order and build on each other. The drift of 0.1 expects Mouse only because
    // the case before it moved the mouse, so moving or adding a case can change what its
    // neighbours should expect.
    const std::vector<Case> cases = {
        {[&] { script.PressGamepadButton(GamepadButton::B); }, ControllerType::Joystick},
        {[&] {
             script.MoveMouse({100, 100});
         },
         ControllerType::Mouse},
        {[&] { script.MoveGamepadAxis(GamepadAxis::LeftStickX, 0.1f); }, ControllerType::Mouse},  // drift
        {[&] { script.MoveGamepadAxis(GamepadAxis::LeftStickX, 0.8f); }, ControllerType::Joystick},
        {[&] { script.PressKey(Key::Up); }, ControllerType::Keyboard},
        {[&] { script.ScrollWheel(1); }, ControllerType::Mouse},
        {[&] { input.Queue(InputEvent::CustomButtonChange("Touchpad", true)); }, ControllerType::Custom},
        {[&] { script.PressMouseButton(MouseButton::Right); }, ControllerType::Mouse},
        {[&] {  // the last of a frame's events decides
             script.PressKey(Key::Z);
             script.PressGamepadButton(GamepadButton::X);
         },
         ControllerType::Joystick},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].act();
        Step();
        EXPECT_EQ(input.lastActiveControllerType(), cases[i].expected) << "case " << i;
    }
}

TEST_F(InputSystemTest, TheVirtualPointerIsSteeredByTheStickAtItsSpeed) {
    UseGamepadCursor();
    // Starts from the middle of the 1000 by 600 screen, so that the distances below are easy to
    // follow.
    input.pointer().SetScreenPosition({500, 300});
    input.pointer().SetPointerSpeed(1);
    std::vector<glm::vec2> heard;
    input.pointer().AddScreenPositionChangedListener([&](glm::vec2 p) { heard.push_back(p); });

    // Full right: half the screen's height (300 px) a second at speed 1.
    script.MoveAxis("MouseX", 1);
    // 300 px a second is 5 px a frame, so ten frames lead from 500 to 550, with one call to the
    // listener for each frame.
    Step(10);
    EXPECT_NEAR(input.pointer().screenPosition().x, 550, 1e-3);
    EXPECT_NEAR(input.pointer().screenPositionDelta().x, 5, 1e-3);
    EXPECT_EQ(heard.size(), 10u);
    input.pointer().SetPointerSpeed(2);
    // Double speed makes it 10 px a frame, so ten more frames lead from 550 to 650.
    Step(10);
    EXPECT_NEAR(input.pointer().screenPosition().x, 650, 1e-3);

    // Half way up is finer than half speed; the screen's edge holds it.
    script.MoveAxis("MouseX", 0);
    script.MoveAxis("MouseY", 0.5f);
    // Full deflection at speed 2 is 600 px a second, or 10 px a frame. At half deflection only a
    // quarter of that is left, 2.5 px a frame, so six frames lead from 300 to 315.
    Step(6);
    EXPECT_NEAR(input.pointer().screenPosition().y, 300 + 6 * 0.25f * 600 / 60, 1e-2);
    script.MoveAxis("MouseY", 1);
    // 120 frames at 10 px would carry the pointer 1200 px, well past the top, so it has to stop at
    // the screen's height of 600.
    Step(120);
    EXPECT_FLOAT_EQ(input.pointer().screenPosition().y, 600);

    // Disabled, the stick does not steer it; the physical mouse still moves it.
    input.pointer().SetEnabled(false);
    // The stick is still pushed fully up during these frames.
    Step(5);
    EXPECT_FLOAT_EQ(input.pointer().screenPositionDelta().y, 0);
    script.MoveMouse({20, 30});
    Step();
    EXPECT_EQ(input.pointer().screenPosition(), glm::vec2(20, 30));
    EXPECT_EQ(input.mousePosition(), glm::vec2(20, 30));
    EXPECT_EQ(heard.back(), glm::vec2(20, 30));

    // A screen that shrinks keeps the pointer on it.
    input.pointer().SetScreenPosition({900, 500});
    // Each coordinate is limited on its own, so (900, 500) ends in the new corner (400, 300). No
    // input event is needed for it, only the next step.
    Screen::SetHeadless(400, 300, 96);
    Step();
    EXPECT_EQ(input.pointer().screenPosition(), glm::vec2(400, 300));
}

TEST_F(InputSystemTest, MouseMotionAndWheelFeedTheirAxesForOneFrame) {
    // The first move only sets a known position, with a frame of its own, so that the next one is
    // measured from (100, 100).
    script.MoveMouse({100, 100});
    Step();
    script.MoveMouse({103, 80});
    script.ScrollWheel(1);
    Step();
    // 3 px give 0.3, so a pixel counts for 0.1. The 20 px downwards would come to -2 and are cut
    // to -1.
    EXPECT_NEAR(input.GetAxisRaw("MouseX"), 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("MouseY"), -1) << "clamped to -1..1";
    EXPECT_FLOAT_EQ(input.GetAxisRaw("MouseWheel"), 1);
    Step();
    // Motion and wheel belong to the frame they arrive in. Unlike a held key they send no release,
    // so the axes must fall back to 0 by themselves.
    EXPECT_FLOAT_EQ(input.GetAxisRaw("MouseX"), 0);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("MouseWheel"), 0);
}

TEST_F(InputSystemTest, TouchesBeginMoveStayAndEnd) {
    script.TouchDown(7, {10, 10});
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    // A lower finger id that arrives later: sorting by id would put it first, while the order of
    // arrival keeps it at index 1.
    script.TouchDown(3, {50, 50});
    script.TouchMove(7, {15, 12});
    script.TouchMove(7, {20, 14});
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Two moves in one frame are added up: from (10, 10) to (20, 14) is (10, 4), not just the last
    // part of the way.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(10, 4));
    EXPECT_EQ(input.GetTouch(1).fingerId, 3) << "touches keep the order they began in";
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0));
    // The release brings a last position of its own, which the ended touch must show.
    script.TouchUp(7, {21, 14});
    input.Queue(InputEvent::TouchChange(InputEvent::Type::TouchCancel, 3, {}));
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(21, 14));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
    // Ended and cancelled touches stay in the list for the one frame that reports them and are
    // gone in the next.
    Step();
    EXPECT_EQ(input.touchCount(), 0);

    // A tap shorter than a frame is seen beginning, then ending.
    script.TouchDown(1, {5, 5});
    // As with a button, both phases need a frame each, so the end waits until the beginning has
    // been seen.
    script.TouchUp(1, {5, 5});
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Step();
    EXPECT_EQ(input.touchCount(), 0);
    // An index past the last touch gives an empty touch with finger id 0 rather than failing.
    EXPECT_EQ(input.GetTouch(4).fingerId, 0);
}

TEST_F(InputSystemTest, EscapeIsReadRawAndFocusLossLetsGoOfKeys) {
    script.PressKey(Key::Escape);
    Step();
    // Raw keys are read directly, without an action or a category. GetKeyDown is true only in the
    // first frame, GetKey for as long as the key is held.
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));
    Step();
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Escape));

    script.PressKey(Key::Return);
    Step();
    // No key release is queued, yet both keys must come up. Releases that happen while the window
    // lacks focus may never arrive, and the keys would otherwise stay held.
    input.Queue(InputEvent::Of(InputEvent::Type::FocusLost));
    Step();
    EXPECT_FALSE(input.hasFocus());
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_EQ(Button("UISubmit"), "--u");
    input.Queue(InputEvent::Of(InputEvent::Type::FocusGained));
    Step();
    EXPECT_TRUE(input.hasFocus());
}

TEST_F(InputSystemTest, ConnectingAGamepadIsAnnouncedAtTheInputStep) {
    std::vector<ControllerConnectedArgs> heard;
    // The token is what takes the listener off again near the end of the test.
    int token =
        input.AddControllerConnectedListener([&](const ControllerConnectedArgs& a) { heard.push_back(a); });
    script.ConnectGamepad(4, "Pad");
    // Connecting only queues an event, so listeners are called from the input step and not from
    // within this call.
    EXPECT_TRUE(heard.empty());
    Step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].id, 4);
    EXPECT_EQ(heard[0].name, "Pad");
    EXPECT_EQ(heard[0].type, ControllerType::Joystick);
    EXPECT_EQ(input.connectedGamepads(), std::vector<int>{4});

    // A pad pulled out while a button is held lets go of the action.
    script.PressGamepadButton(GamepadButton::A, 4);
    Step();
    EXPECT_TRUE(input.GetButton("UISubmit"));
    // No button release comes from a pad that is gone, so the system itself has to end what the
    // pad was holding.
    script.DisconnectGamepad(4);
    Step();
    EXPECT_EQ(Button("UISubmit"), "--u");

    input.RemoveControllerConnectedListener(token);
    // A second pad does connect, but the count stays at 1 because the listener was removed.
    script.ConnectGamepad(5);
    Step();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(InputSystemTest, TheScriptedPlayerGoesThroughBindingsAndCategories) {
    // Keyboard by default: the action's first key, and the controller type follows.
    ASSERT_TRUE(script.PressAction("UISubmit"));
    Step();
    EXPECT_EQ(Button("UISubmit"), "dh-");
    EXPECT_TRUE(input.GetKey(Key::Return));
    EXPECT_EQ(input.lastActiveControllerType(), ControllerType::Keyboard);
    ASSERT_TRUE(script.ReleaseAction("UISubmit"));
    // The first release already let go, so there is nothing left to release and the call reports
    // false.
    EXPECT_FALSE(script.ReleaseAction("UISubmit"));
    Step();
    EXPECT_EQ(Button("UISubmit"), "--u");

    // A press in a category that is off does what a player's would: nothing.
    ASSERT_TRUE(script.PressAction("SwitchTo2"));
    Step();
    EXPECT_FALSE(input.GetButton("SwitchTo2"));
    // Lets the key go, so that it does not stay down for the rest of the test.
    script.ReleaseAction("SwitchTo2");

    // Queues press and release together, so this follows the rule for two events in one frame:
    // down now, up in the next.
    ASSERT_TRUE(script.TapAction("MouseLeftButton"));
    Step();
    EXPECT_EQ(Button("MouseLeftButton"), "dh-");
    EXPECT_EQ(input.lastActiveControllerType(), ControllerType::Mouse);
    Step();
    EXPECT_EQ(Button("MouseLeftButton"), "--u");

    ASSERT_TRUE(script.MoveAxis("UIHorizontal", -1));
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), -1);
    script.MoveAxis("UIHorizontal", 0);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("UIHorizontal"), 0);

    // On a gamepad an axis is a stick, and a value within its travel comes out as asked.
    script.ConnectGamepad();
    script.UseController(ControllerType::Joystick);
    // The script has to allow for the dead zone: by the values in the stick test, it takes a
    // deflection of 0.6 for the axis to read 0.5.
    ASSERT_TRUE(script.MoveAxis("UIHorizontal", 0.5f));
    ASSERT_TRUE(script.PressAction("MouseSlowDown"));
    Step();
    EXPECT_NEAR(input.GetAxisRaw("UIHorizontal"), 0.5f, 1e-5);
    EXPECT_TRUE(input.GetButton("MouseSlowDown"));
    EXPECT_EQ(input.lastActiveControllerType(), ControllerType::Joystick);

    LogCapture log;
    // Three different refusals: an action without a gamepad binding while the script plays the
    // gamepad, a name that doesn't exist, and a button used as an axis. Each returns false and
    // logs its own reason.
    EXPECT_FALSE(script.PressAction("SwitchTo1"));
    EXPECT_FALSE(script.PressAction("Jump"));
    EXPECT_FALSE(script.MoveAxis("UISubmit", 1));
    EXPECT_TRUE(log.Contains("Scripted input: no Joystick binding for \"SwitchTo1\""));
    EXPECT_TRUE(log.Contains("Scripted input: no button action \"Jump\""));
    EXPECT_TRUE(log.Contains("Scripted input: no axis \"UISubmit\""));
}

TEST_F(InputSystemTest, UnknownNamesReadEmptyAndAreLoggedOnce) {
    LogCapture log;
    // Game code may ask for a name in each frame, so the three passes check that a wrong one is
    // reported only once.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(input.GetButton("Jump"));
        EXPECT_FLOAT_EQ(input.GetAxis("UISubmit"), 0);
    }
    // Six reads, but one line for each of the two names.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.Contains("Input: no action \"Jump\""));
    EXPECT_TRUE(log.Contains("Input: \"UISubmit\" is a button, not an axis"));

    // A file that cannot be read is reported with its path and makes the call return false.
    EXPECT_FALSE(input.LoadBindings("/nonexistent/bindings.json"));
    EXPECT_TRUE(log.Contains("/nonexistent/bindings.json: cannot be read"));
    EXPECT_GE(input.bindings().FindAction("UISubmit"), 0) << "a failed load keeps the bindings in use";
}

}  // namespace
}  // namespace trio::test
