// The screen layout on the story's introduction: captions and stage laid out
// for portrait and landscape, the safe area, the door's button pinned to the
// door, and the scroll of the story by wheel, keys and drags.
#include <gtest/gtest.h>

#include "content/LevelRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "flow/StoryScreens.h"
#include "interface/Parallax.h"
#include "interface/ScreenLayout.h"
#include "menu/MainMenuScene.h"
#include "support/StoryTest.h"

namespace trio::test {
namespace {

class StoryLayoutTest : public StoryTest {
  protected:
    void EnterIntro() { Enter(scenes::kIntro); }
    RectTransform& Rect(const char* name) { return *engine.Find(name)->GetComponent<RectTransform>(); }
    // Moves the story on with the arrow key (up when the scroll is inverted), as
    // ReadOn in the scenes' test.
    void ReadOn(float until) {
        input.MoveAxis("UIVertical", game->Invert() ? 1.0f : -1.0f);
        EXPECT_TRUE(RunUntil([&] { return Story().AnimTime() >= until - 0.009f; }, 30));
        input.MoveAxis("UIVertical", 0);
        Run(0.3);
    }
    // A drag with the mouse from `from` to `to` (pixels), held still at its end
    // for a few frames before it lets go, so that it does not fling.
    void Drag(glm::vec2 from, glm::vec2 to) {
        input.MoveMouse(from);
        Step();
        input.PressMouseButton(MouseButton::Left);
        Step();
        for (int i = 1; i <= 20; ++i) {
            input.MoveMouse(glm::mix(from, to, static_cast<float>(i) / 20));
            Step();
        }
        Step(5);
        input.ReleaseMouseButton(MouseButton::Left);
        Step();
    }
    glm::vec2 Middle(const RectTransform& rect) { return rect.screenRect().center(); }
};

// A window taller than wide takes the portrait layout at once: the captions go
// to the bottom and the stage's camera to its portrait place; wide again, the
// landscape layout comes back. A layout is applied once, when the shape changes.
TEST_F(StoryLayoutTest, ATallWindowTakesThePortraitGroups) {
    EnterIntro();
    RectTransform& caption = Rect("Intro1");
    OrientationGroup3D& stage = *engine.FindObjectOfType<OrientationGroup3D>();
    EXPECT_TRUE(stage.landscape);
    EXPECT_EQ(caption.anchoredPosition, glm::vec2(56, 220));
    EXPECT_EQ(caption.sizeDelta, glm::vec2(470, 280));
    EXPECT_EQ(stage.gameObject().localPosition(), stage.positionLandscape);

    Screen::SetHeadless(720, 1280, 96);
    Step();
    EXPECT_FALSE(stage.landscape);
    EXPECT_EQ(caption.anchoredPosition, glm::vec2(32, 116));
    EXPECT_EQ(caption.sizeDelta, glm::vec2(656, 250));
    EXPECT_EQ(stage.gameObject().localPosition(), stage.positionPortrait);

    // Not applied again while the shape stays.
    caption.anchoredPosition = {1, 2};
    Step(3);
    EXPECT_EQ(caption.anchoredPosition, glm::vec2(1, 2));

    Screen::SetHeadless(1280, 720, 96);
    Step();
    EXPECT_EQ(caption.anchoredPosition, glm::vec2(56, 220));
    EXPECT_EQ(stage.gameObject().localPosition(), stage.positionLandscape);
}

// A notch on the left and rounded corners at the top: the panel's anchors span
// the safe area in the frame it changes, and the skip button keeps inside it.
TEST_F(StoryLayoutTest, TheSafeAreaPanelKeepsTheInterfaceClearOfANotch) {
    EnterIntro();
    RectTransform& safe = Rect("SafeArea");
    EXPECT_EQ(safe.anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(safe.anchorMax, glm::vec2(1, 1));
    ReadOn(0.3f);
    const float wholeRight = Rect("Skip").screenRect().xMax();

    Screen::SetHeadless(1280, 720, 96, {80, 0, 1120, 690});
    Step();
    EXPECT_FLOAT_EQ(safe.anchorMin.x, 80.0f / 1280);
    EXPECT_FLOAT_EQ(safe.anchorMin.y, 0);
    EXPECT_FLOAT_EQ(safe.anchorMax.x, 1200.0f / 1280);
    EXPECT_FLOAT_EQ(safe.anchorMax.y, 690.0f / 720);
    EXPECT_NEAR(Rect("Skip").screenRect().xMax(), wholeRight - 80, 1e-3f) << "kept as far from the safe edge";
    EXPECT_GE(Rect("Intro2").screenRect().x, 80 + 56 - 1e-3f);
}

// The door's button follows the door across the screen as the camera moves,
// and stays on it.
TEST_F(StoryLayoutTest, TheDoorsButtonStaysOnTheDoorAsTheCameraMoves) {
    EnterIntro();
    ReadOn(1);
    GameObject& anchor = *engine.Find("Gate")->Find("ButtonAnchor");
    auto onDoor = [&] {
        const glm::vec3 door = Camera::main()->WorldToScreenPoint(anchor.position());
        // Placed 4 % of the screen's height below the door's middle.
        return glm::vec2(door.x, door.y - 0.04f * 720);
    };
    RectTransform& button = Rect(Parallax::kDoorButton);
    const glm::vec2 first = Middle(button);
    EXPECT_NEAR(glm::distance(first, onDoor()), 0, 0.5f);

    // Back a little, still at the end: the camera has risen and the door sunk on the screen.
    input.MoveAxis("UIVertical", 1);
    Step(6);
    input.MoveAxis("UIVertical", 0);
    Step(12);
    ASSERT_GT(Story().AnimTime(), 0.97f);
    ASSERT_TRUE(engine.Find(Parallax::kDoorButton));
    EXPECT_LT(Middle(button).y, first.y - 2);
    EXPECT_NEAR(glm::distance(Middle(button), onDoor()), 0, 0.5f);
}

// One notch of the wheel glides the story back by 0.04 of its length; with the
// scroll inverted, forward.
TEST_F(StoryLayoutTest, AWheelNotchMovesTheStoryByFourHundredths) {
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "not inverted");
        game->SetInvert(inverted);
        EnterIntro();
        ReadOn(0.5f);
        const float before = Story().AnimTime();
        input.ScrollWheel(1);
        Run(1);
        EXPECT_NEAR(Story().AnimTime(), before + (inverted ? 0.04f : -0.04f), 1e-5f);
    }
}

// A drag scrolls only once it has gone a tenth of the screen's height (a fifth
// at the very end); dragging up moves the story on.
TEST_F(StoryLayoutTest, ADragScrollsOnlyPastItsThreshold) {
    struct Case {
        const char* what;
        float start;
        float drag;  // screen heights, upwards
        bool scrolls;
    };
    const Case cases[] = {
        {"short", 0.4f, 0.08f, false},
        {"long enough", 0.4f, 0.15f, true},
        {"long enough, but at the end", 1.0f, -0.15f, false},
        {"long enough at the end too", 1.0f, -0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterIntro();
        ReadOn(c.start);
        const float before = Story().AnimTime();
        Drag({300, 360}, {300, 360 + c.drag * 720});
        if (c.scrolls)
            EXPECT_NE(Story().AnimTime(), before);
        else
            EXPECT_EQ(Story().AnimTime(), before);
    }
}

// At the end of the story a tap on the door's button opens the door; a drag
// that passed the threshold and ends on it does not.
TEST_F(StoryLayoutTest, ATapOnTheDoorsButtonContinuesADragEndingOnItDoesNot) {
    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "a tap" : "a drag");
        EnterIntro();
        ReadOn(1);
        const glm::vec2 button = Middle(Rect(Parallax::kDoorButton));
        Drag(tap ? button : button - glm::vec2(0, 0.25f * 720), button);
        EXPECT_EQ(Story().triggeredNextScene, tap);
        Step();
        EXPECT_EQ(Story().animator->GetCurrentStateInfo(0).name, tap ? "Open" : "Story");
    }
}

}  // namespace
}  // namespace trio::test
