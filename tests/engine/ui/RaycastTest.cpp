// Interface ray casts through nested rectangles, and the draw list of a canvas.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Selectable.h"

namespace trio::test {
namespace {

// Keeps the order of the hits, topmost first, so comparing the result with a list checks both
// which objects were hit and how they stack.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const RaycastResult& h : hits) out.push_back(h.name());
    return out;
}

// The constructor body builds under `root`, whose member initialiser has already made the canvas
// by then. Expected points follow from the numbers here: the door covers x 400 to 600 and y 950 to
// 1050, the label x 500 to 600 and y 975 to 1025, and Skip the corner from 900 to 1000 by 0 to
// 100.
class RaycastTest : public UITest {
  protected:
    // A story screen: a full-screen drag area, a door button on it with a label
    // child, and a skip button in the corner.
    RaycastTest() {
        SetScreen(1000, 2000);
        Image& parallax = Picture("Parallax", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
        parallax.rectTransform()->Stretch();
        // Fully transparent, yet the tests below still expect it in hits and in the draw list:
        // alpha does not decide either.
        parallax.color.a = 0;
        door = &Picture("06-DoorButton", parallax.gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 100});
        label = &Picture("Label", door->gameObject(), {0.5f, 0.5f}, {50, 0}, {100, 50});
        Picture("Skip", root, {1, 0}, {-50, 50}, {100, 100});
    }

    GameObject& root = MakeCanvas().gameObject();
    Image* door = nullptr;
    Image* label = nullptr;
};

TEST_F(RaycastTest, HitsThroughNestedRectanglesTopmostFirst) {
    struct Case {
        glm::vec2 point;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{560, 1000}, {"Label", "06-DoorButton", "Parallax"}},
        {{420, 1000}, {"06-DoorButton", "Parallax"}},
        {{100, 100}, {"Parallax"}},
        {{950, 50}, {"Skip", "Parallax"}},
        {{1000, 50}, {}},  // the right edge is outside
        {{-1, 10}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(RaycastUI(c.point)), c.names) << c.point.x << ", " << c.point.y;
}

TEST_F(RaycastTest, WhatDoesNotTakeHits) {
    // Stays off to the end of the test, so the label is missing from every list below and the
    // later steps show what happens to the door.
    label->raycastTarget = false;
    EXPECT_EQ(Names(RaycastUI({560, 1000})), (std::vector<std::string>{"06-DoorButton", "Parallax"}));
    door->SetEnabled(false);
    EXPECT_EQ(Names(RaycastUI({560, 1000})), (std::vector<std::string>{"Parallax"}));
    door->SetEnabled(true);
    door->gameObject().SetActive(false);
    EXPECT_EQ(Names(RaycastUI({560, 1000})), (std::vector<std::string>{"Parallax"}));
    door->gameObject().SetActive(true);
    CanvasGroup& group = door->gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(Names(RaycastUI({560, 1000})), (std::vector<std::string>{"Parallax"}))
        << "the group covers children";
    // blocksRaycasts is still false here; a disabled group simply has no say, and the door is hit
    // again.
    group.SetEnabled(false);
    EXPECT_EQ(Names(RaycastUI({560, 1000})), (std::vector<std::string>{"06-DoorButton", "Parallax"}));
    // A disabled canvas takes its whole tree out, including the full-screen Parallax.
    root.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_TRUE(RaycastUI({560, 1000}).empty());
}

TEST_F(RaycastTest, MasksClipTheirDescendants) {
    door->gameObject().AddComponent<RectMask>();
    // The label reaches past the door's right edge (500 + 100 = 600).
    Image& overhang = Picture("Overhang", door->gameObject(), {1, 0.5f}, {0, 0}, {40, 20});
    // Overhang is centred on the door's right edge and spans x 580 to 620, so 610 lies inside it
    // but outside the mask, which ends at 600.
    EXPECT_EQ(Names(RaycastUI({610, 1000})), (std::vector<std::string>{"Parallax"}));
    // At 595 the label is hit too; Overhang comes first because it was added to the door later.
    EXPECT_EQ(Names(RaycastUI({595, 1000}))[0], "Overhang");
    (void)overhang;
}

TEST_F(RaycastTest, LaterAndHigherCanvasesAreOnTop) {
    GameObject& popup = MakeCanvas("Popup", 1, 5).gameObject();
    Picture("Notice", popup, {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject& under = MakeCanvas("Under", 1, -1).gameObject();
    Picture("Backdrop", under, {0.5f, 0.5f}, {0, 0}, {400, 400});
    // Both new pictures cover x 300 to 700, so the point meets all three canvases. It also sits
    // exactly on the label's left edge, which counts as inside, unlike a right edge.
    EXPECT_EQ(Names(RaycastUI({500, 1000})),
              (std::vector<std::string>{"Notice", "Label", "06-DoorButton", "Parallax", "Backdrop"}));
    // Canvases are sorted back to front, the reverse of the hits. Under was created last but has
    // sorting order -1, so it still comes first.
    std::vector<Canvas*> order = EventSystem::Current().SortedRootCanvases();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.front()->gameObject().name(), "Under");
    EXPECT_EQ(order.back()->gameObject().name(), "Popup");
}

TEST_F(RaycastTest, DrawListFollowsTheHierarchyWithTintAndFade) {
    Button& button = door->gameObject().AddComponent<Button>();
    button.colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    button.SetInteractable(false);
    door->color = {1, 1, 1, 1};
    CanvasGroup& fade = root.AddComponent<CanvasGroup>();
    fade.alpha = 0.5f;
    std::vector<UIDrawItem> items = root.GetComponent<Canvas>()->DrawList({1000, 2000});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].graphic->gameObject().name(), "Parallax");
    EXPECT_EQ(items[1].graphic, door);
    EXPECT_EQ(items[2].graphic, label);
    EXPECT_EQ(items[3].graphic->gameObject().name(), "Skip");
    // White times the disabled tint gives 0.5 in each channel; the root group's alpha then halves
    // only the alpha, to 0.25.
    EXPECT_EQ(items[1].color, (Color{0.5f, 0.5f, 0.5f, 0.25f})) << "disabled tint, then the group's fade";
    // The label gets the fade but not the button's tint, which stays on the button's own graphic.
    EXPECT_EQ(items[2].color.a, 0.5f);
    ExpectRect(items[1].rect, {400, 950, 200, 100});
    // A later sibling draws later: moving the skip button first changes the order.
    items[3].graphic->gameObject().SetAsFirstSibling();
    // The first list is a snapshot, so it has to be built again to show the new sibling order.
    items = root.GetComponent<Canvas>()->DrawList({1000, 2000});
    EXPECT_EQ(items[0].graphic->gameObject().name(), "Skip");
}

TEST_F(RaycastTest, DrawListCarriesTheScaleThatFontSizesAreMeasuredIn) {
    root.GetComponent<Canvas>()->scaleFactor = 2;
    label->gameObject().SetLocalScale({1.5f, 0.5f, 1});
    std::vector<UIDrawItem> items = root.GetComponent<Canvas>()->DrawList({1000, 2000});
    ASSERT_EQ(items.size(), 4u);
    // The door has no scale of its own and carries just the canvas factor; the label multiplies it
    // per axis, 2 * 1.5 = 3 and 2 * 0.5 = 1.
    EXPECT_EQ(items[1].scale, glm::vec2(2, 2));
    EXPECT_EQ(items[2].scale, glm::vec2(3, 1)) << "the label's own scale on top of the canvas's";
}

}  // namespace
}  // namespace trio::test
