// The input module: the input-mapping layer's pointer, touches, navigation and
// submit reach the widgets.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/Selectable.h"

namespace trio::test {
namespace {

// A settings page: a column of five buttons, 100 pixels apart, top first.
class InputModuleTest : public UITest {
  protected:
    // Builds the page before the input module, so the buttons exist when the module first runs.
    // With the screen 700 high, their centres lie at y 600, 500, 400, 300 and 200 for buttons 0 to
    // 4.
    InputModuleTest() {
        SetScreen(1000, 700);
        EXPECT_TRUE(input.LoadBindings(std::string(TRIO_CONTENT_DIR) + "/input/bindings.json"));
        input.SetCategoryEnabled("Mouse", false);  // as the game does at start
        for (int i = 0; i < 5; ++i) {
            Image& image =
                Picture("Button" + std::to_string(i), root, {0.5f, 1}, {0, -100.0f - 100 * i}, {300, 60});
            buttons[i] = &image.gameObject().AddComponent<Button>();
            // i is captured by value, so each button reports its own index.
            buttons[i]->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        GameObject::Create("EventSystem").AddComponent<InputModule>();
    }

    // Index of the first button that reports itself selected, or -1 when none does.
    int Selected() const {
        for (int i = 0; i < 5; ++i)
            if (buttons[i]->IsSelected()) return i;
        return -1;
    }

    GameObject& root = MakeCanvas().gameObject();
    InputSystem& input = engine.System<InputSystem>();
    // Built from input, so it has to be declared after it.
    ScriptedInput script{input};
    Button* buttons[5] = {};
    std::vector<int> clicked;
};

TEST_F(InputModuleTest, MouseClicksTheButtonUnderThePointer) {
    script.MoveMouse({500, 500});  // over button 1
    Step();
    script.PressMouseButton(MouseButton::Left);
    Step();
    // The press alone selects the button; the click comes only with the release.
    EXPECT_EQ(Selected(), 1);
    script.ReleaseMouseButton(MouseButton::Left);
    Step();
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(0));
}

TEST_F(InputModuleTest, HeldDirectionRepeatsOnRealTime) {
    buttons[0]->Select();
    Time::SetTimeScale(0);  // a paused settings page still navigates
    script.PressKey(Key::Down);
    Step();
    EXPECT_EQ(Selected(), 1) << "the first move comes at once";
    // The key is still held. The first repeat falls between 0.4 and about 0.52 seconds, and the
    // next within another 0.1, although the time scale is 0.
    Run(0.4);
    EXPECT_EQ(Selected(), 1) << "no repeat before the delay";
    Run(0.12);
    EXPECT_EQ(Selected(), 2);
    Run(0.1);
    EXPECT_EQ(Selected(), 3);
    script.ReleaseKey(Key::Down);
    Step();
    script.PressKey(Key::Up);
    Step();
    EXPECT_EQ(Selected(), 2) << "a new press moves at once";
    script.ReleaseKey(Key::Up);
    script.PressKey(Key::Return);
    // Return submits the selected button, which is button 2 after the move up.
    Step();
    EXPECT_EQ(clicked, (std::vector<int>{2}));
    Time::SetTimeScale(1);
}

TEST_F(InputModuleTest, EachFingerIsAPointerOfItsOwn) {
    script.TouchDown(0, {500, 600});  // button 0
    script.TouchDown(1, {500, 300});  // button 3
    Step();
    // Finger 0 stays down meanwhile, and its press must neither block nor join this click.
    script.TouchUp(1, {500, 300});
    Step();
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    // y = 50 is below the lowest button, so the lift counts for no button at all.
    script.TouchUp(0, {500, 50});  // slid off button 0 before lifting
    Step();
    Step();
    EXPECT_EQ(clicked, (std::vector<int>{3}));
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject(1));
    EXPECT_FALSE(buttons[0]->isPointerInside());
}

TEST_F(InputModuleTest, DisablingReleasesItsPointers) {
    script.MoveMouse({500, 600});
    Step();
    EXPECT_TRUE(buttons[0]->isPointerInside());
    engine.Find("EventSystem")->GetComponent<InputModule>()->SetEnabled(false);
    // Checked without a Step in between: the pointer has to leave while the module is being
    // disabled, not a frame later.
    EXPECT_FALSE(buttons[0]->isPointerInside());
}

}  // namespace
}  // namespace trio::test
