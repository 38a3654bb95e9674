// The layout components on a canvas of their own: each adjustment of an
// orientation group sets its one coordinate for the screen's shape and keeps
// the others; a follower hides until shown and stops following when disabled.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "interface/ScreenLayout.h"
#include "interface/UIFollowObject.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Builds a headless 1280 by 720 screen, a main camera and a canvas holding one stretched box. The
// tests put the component under test on that box or on a child of it, change the screen's shape or
// the followed object, advance frames with Step or Run, and read the resulting transform back.
class ScreenLayoutTest : public EngineTest {
  protected:
    ScreenLayoutTest() {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        Engine::Construction construction(engine);
        GameObject& eye = GameObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<Camera>();
        GameObject& root = GameObject::Create("Canvas");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        GameObject& box = GameObject::Create("Box", &root);
        rect = &box.AddComponent<RectTransform>();
        // The zeros in the expected pairs further down rest on this stretched start, where neither
        // offset has a value of its own yet.
        rect->Stretch();
    }
    // The screen size is set through static calls, not through the fixture's engine, so it has to
    // be undone here or it would reach the next test in the process.
    ~ScreenLayoutTest() override { Screen::ResetHeadless(); }

    Camera* camera = nullptr;
    RectTransform* rect = nullptr;
};

TEST_F(ScreenLayoutTest, EachAdjustmentSetsItsOwnCoordinateForTheOrientation) {
    // One adjustment on trial: arm switches it on and gives it a value for both shapes, read picks
    // the vector it writes to. The expected pairs also hold the coordinate that must stay put, so
    // a write to the wrong axis fails.
    struct Case {
        const char* what;
        std::function<void(OrientationGroup&)> arm;
        std::function<glm::vec2(const RectTransform&)> read;
        glm::vec2 portrait, landscape;
        bool scales = false;
    };
    auto offsetMin = [](const RectTransform& r) { return r.offsetMin(); };
    // Right and top values are insets, so they come back negated: rightPortrait = 10 is read as
    // offsetMax.x = -10. Left and bottom keep their sign in offsetMin.
    auto offsetMax = [](const RectTransform& r) { return r.offsetMax(); };
    auto anchored = [](const RectTransform& r) { return r.anchoredPosition; };
    auto size = [](const RectTransform& r) { return r.sizeDelta; };
    // Narrowed to x and y so that it fits the shared vec2 comparison; z is checked separately at
    // the end of the loop.
    auto scale = [](const RectTransform& r) { return glm::vec2(r.gameObject().localScale()); };
    const Case cases[] = {
        {"right",
         [](OrientationGroup& g) { g.adjustRight = true, g.rightPortrait = 10, g.rightLandscape = 40; },
         offsetMax,
         {-10, 0},
         {-40, 0}},
        {"left",
         [](OrientationGroup& g) { g.adjustLeft = true, g.leftPortrait = 12, g.leftLandscape = 50; },
         offsetMin,
         {12, 0},
         {50, 0}},
        {"top",
         [](OrientationGroup& g) { g.adjustTop = true, g.topPortrait = 90, g.topLandscape = 20; },
         offsetMax,
         {0, -90},
         {0, -20}},
        {"bottom",
         [](OrientationGroup& g) { g.adjustBottom = true, g.bottomPortrait = 8, g.bottomLandscape = 3; },
         offsetMin,
         {0, 8},
         {0, 3}},
        {"anchored x",
         [](OrientationGroup& g) {
             // The two shapes get opposite signs, which shows that anchored values pass through
             // unchanged, unlike the right and top insets.
             g.adjustAnchoredX = true, g.anchoredXPortrait = 5, g.anchoredXLandscape = -5;
         },
         anchored,
         {5, 0},
         {-5, 0}},
        {"anchored y",
         [](OrientationGroup& g) {
             g.adjustAnchoredY = true, g.anchoredYPortrait = -7, g.anchoredYLandscape = 7;
         },
         anchored,
         {0, -7},
         {0, 7}},
        {"scale x",
         [](OrientationGroup& g) { g.adjustScaleX = true, g.scaleXPortrait = 0.5f, g.scaleXLandscape = 2; },
         scale,
         {0.5f, 1},
         {2, 1},
         true},
        {"scale y",
         [](OrientationGroup& g) { g.adjustScaleY = true, g.scaleYPortrait = 3, g.scaleYLandscape = 0.25f; },
         scale,
         {1, 3},
         {1, 0.25f},
         true},
        {"width",
         [](OrientationGroup& g) { g.adjustWidth = true, g.widthPortrait = 100, g.widthLandscape = 300; },
         size,
         {100, 0},
         {300, 0}},
        {"height",
         [](OrientationGroup& g) { g.adjustHeight = true, g.heightPortrait = 60, g.heightLandscape = 30; },
         size,
         {0, 60},
         {0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended in portrait, so each one has to go back to landscape first.
        Screen::SetHeadless(1280, 720, 96);
        // The box is shared by the cases, so earlier edits are cleared. Without this, the -10 that
        // "right" leaves in offsetMax.x would turn up in "top", which expects 0 there.
        rect->Stretch();
        rect->gameObject().SetLocalScale(glm::vec3(1));
        OrientationGroup* group = nullptr;
        {
            // The scope closes before the first Step, so the rect and the armed values are in
            // place when the group first runs.
            Engine::Construction construction(engine);
            group = &rect->gameObject().AddComponent<OrientationGroup>();
            group->orientRect = rect;
            c.arm(*group);
        }
        Step();
        EXPECT_TRUE(group->landscape);
        EXPECT_EQ(c.read(*rect), c.landscape);
        // Nothing is called on the group itself: it has to notice the new shape during the next
        // frame.
        Screen::SetHeadless(720, 1280, 96);
        Step();
        EXPECT_FALSE(group->landscape);
        EXPECT_EQ(c.read(*rect), c.portrait);
        if (c.scales) {
            // The reset above set z to 1, so a 0 here comes from the adjustment.
            EXPECT_EQ(rect->gameObject().localScale().z, 0) << "a scale adjustment drops the z scale";
        }
        // The group is removed, and a frame stepped, before the next case puts its own group on
        // the same box.
        Destroy(*group);
        Step();
    }
}

TEST_F(ScreenLayoutTest, AFollowerHidesUntilShownAndStopsWhenDisabled) {
    GameObject& target = GameObject::Create("Target");
    // Straight ahead of a camera at the origin, so the target projects to the middle of the
    // screen, (0.5, 0.5).
    target.SetPosition({0, 0, 10});
    camera->gameObject().SetPosition({0, 0, 0});
    UIFollowObject* follower = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& element = GameObject::Create("Bubble", &rect->gameObject());
        element.AddComponent<RectTransform>();
        follower = &element.AddComponent<UIFollowObject>();
        follower->followObject = &target;
        // The offset counts in hundredths of the screen: 10 raises the anchor by 0.1, from 0.5 to
        // the 0.6 expected below.
        follower->offsetPosition = {0, 10};
    }
    EXPECT_FALSE(follower->gameObject().activeSelf()) << "hidden when made";
    Run(0.2);
    follower->gameObject().SetActive(true);
    Step();
    // The follower is placed by its anchors, which are fractions of the parent. The parent box is
    // stretched over the canvas, so they read as fractions of the screen.
    RectTransform& placed = *follower->gameObject().GetComponent<RectTransform>();
    EXPECT_NEAR(placed.anchorMin.x, 0.5f, 1e-4f);
    EXPECT_NEAR(placed.anchorMin.y, 0.6f, 1e-4f) << "the middle of the screen, a tenth higher";
    // A step to the right at the same depth; the check is on the direction of the move, not on an
    // exact anchor.
    target.SetPosition({1, 0, 10});
    Step();
    EXPECT_GT(placed.anchorMin.x, 0.5f);
    follower->Disable();
    // Called directly, without a frame in between: a disabled follower reports that it did not
    // follow, and it is hidden again.
    EXPECT_FALSE(follower->FollowObject());
    EXPECT_FALSE(follower->gameObject().activeSelf());
}

}  // namespace
}  // namespace trio::test
