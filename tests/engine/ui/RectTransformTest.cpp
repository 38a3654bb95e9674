// Interface rectangles: anchors, offsets, pivots and scale resolved on
// portrait and landscape screens, canvas scaling and safe areas.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/scene/Template.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace trio::test {
namespace {

using RectTransformTest = UITest;

// The layout of a pocket-menu screen: a corner button, a panel inset by
// corner offsets, a safe-area panel and a bar anchored inside it, on screens
// scaled from a 1080 x 1920 reference.
TEST_F(RectTransformTest, AnchoredRectanglesOnPortraitAndLandscapeScreens) {
    // With a match of 0.5 the scale is the geometric mean of the width and height ratios. For 1920
    // x 1080 that is sqrt(1920/1080 * 1080/1920) = 1, and for 2400 x 1080 it is sqrt(2.222 *
    // 0.5625), about 1.118. The rectangles are built once and resolved again for each screen, so
    // nothing may be kept from the screen before.
    Canvas& canvas = MakeCanvas();
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    GameObject& root = canvas.gameObject();

    RectTransform& corner = Rectangle("Menu", root, {1, 1}, {-20, -20}, {100, 50}, {1, 1});
    RectTransform& inset = Rectangle("Inset", root, {0, 0}, {0, 0}, {0, 0});
    inset.SetAnchors({0, 0}, {1, 1});
    inset.SetOffsetMin({10, 20});
    inset.SetOffsetMax({-30, -40});
    // Size and position stay zero, so the rectangle is exactly what its anchors span, whatever the
    // canvas scale is.
    RectTransform& safe = Rectangle("Safe", root, {0, 0}, {0, 0}, {0, 0});
    RectTransform& bar = Rectangle("Bar", safe.gameObject(), {0.5f, 0}, {0, 10}, {200, 80}, {0.5f, 0});

    struct Case {
        int width, height;
        Rect safeArea;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, {0, 60, 1080, 1780}, 1},
        {540, 960, {0, 30, 540, 890}, 0.5f},
        {1920, 1080, {80, 0, 1760, 1080}, 1},
        {2400, 1080, {120, 40, 2160, 1040}, std::sqrt(2400.0f / 1080 * 1080.0f / 1920)},
    };
    for (const Case& c : cases) {
        glm::vec2 screen{static_cast<float>(c.width), static_cast<float>(c.height)};
        std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(canvas.ScaleFor(screen), c.scale, 1e-4f) << where;
        float s = c.scale;
        // What a safe-area panel does: anchors from the safe area.
        safe.SetAnchors({c.safeArea.x / screen.x, c.safeArea.y / screen.y},
                        {c.safeArea.xMax() / screen.x, c.safeArea.yMax() / screen.y});
        // The pivot is the top right corner, 20 units in from the screen's corner. The left edge
        // is therefore 20 + 100 = 120 units from the right and the bottom edge 20 + 50 = 70 from
        // the top, each times the scale.
        ExpectRect(corner.ScreenRect(screen), {screen.x - 120 * s, screen.y - 70 * s, 100 * s, 50 * s},
                   where);
        // Offsets are in canvas units and scale, while the anchored edges do not: the width loses
        // (10 + 30) * s and the height (20 + 40) * s.
        ExpectRect(inset.ScreenRect(screen), {10 * s, 20 * s, screen.x - 40 * s, screen.y - 60 * s}, where);
        ExpectRect(safe.ScreenRect(screen), c.safeArea, where);
        // The bar hangs on the bottom centre of the safe panel, not of the screen, so a lopsided
        // safe area moves it.
        ExpectRect(bar.ScreenRect(screen),
                   {c.safeArea.center().x - 100 * s, c.safeArea.y + 10 * s, 200 * s, 80 * s}, where);
    }
}

// The pivot is off centre on purpose. Moving one corner changes the size, and the position has to
// be corrected by the pivot's share for the opposite corner to stay where it is.
TEST_F(RectTransformTest, CornerOffsetsMoveOneCornerOnly) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = Rectangle("Panel", canvas.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0.25f, 0.75f});
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetOffsetMin({50, 60});
    panel.SetOffsetMax({-70, -80});
    // A right inset from an orientation layout: the upper corner's x only.
    glm::vec2 upper = panel.offsetMax();
    upper.x = -200;
    panel.SetOffsetMax(upper);
    EXPECT_EQ(panel.offsetMin(), glm::vec2(50, 60));
    EXPECT_EQ(panel.offsetMax(), glm::vec2(-200, -80));
    // The width is 1080 - 50 - 200 = 830 and the height 1920 - 60 - 80 = 1780.
    ExpectRect(panel.ScreenRect({1080, 1920}), {50, 60, 1080 - 250, 1920 - 140});
}

TEST_F(RectTransformTest, ScaleActsAroundThePivotAndReachesChildren) {
    Canvas& canvas = MakeCanvas("Canvas", 2);
    glm::vec2 screen{1000, 1000};
    RectTransform& bubble =
        Rectangle("Bubble", canvas.gameObject(), {0.5f, 0.5f}, {0, 0}, {50, 20}, {0.5f, 0});
    // The z scale of zero must not reach the flat layout; the round trip at the end of the test
    // would fail if it made the placement impossible to invert.
    bubble.gameObject().SetLocalScale({2, 2, 0});
    RectTransform& icon = Rectangle("Icon", bubble.gameObject(), {1, 1}, {-5, -5}, {10, 10}, {1, 1});
    // The canvas doubles canvas units; the bubble doubles again around its bottom centre.
    ExpectRect(bubble.ScreenRect(screen), {500 - 100, 500, 200, 80});
    // The bubble's top right corner is at (600, 580). One icon unit is 2 * 2 = 4 pixels there, so
    // the inset of 5 becomes 20 and the size of 10 becomes 40.
    ExpectRect(icon.ScreenRect(screen), {600 - 20 - 40, 580 - 20 - 40, 40, 40});
    UIPlacement p = icon.Placement(screen);
    // ToLocal has to undo ToScreen with the nested scales included, within a small rounding error.
    glm::vec2 back = p.ToLocal(p.ToScreen({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4f);
    EXPECT_NEAR(back.y, 4, 1e-4f);
}

TEST_F(RectTransformTest, SafeAreaOfTheCurrentScreen) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = Rectangle("SafeArea", canvas.gameObject(), {0, 0}, {0, 0}, {0, 0});
    const Rect areas[] = {{0, 60, 1080, 1780}, {80, 0, 1760, 1080}};
    const glm::ivec2 sizes[] = {{1080, 1920}, {1920, 1080}};
    for (int i = 0; i < 2; ++i) {
        // Here the size and safe area are set on Screen itself, and screenRect() without an
        // argument resolves against that current screen. The loop pairs areas and sizes by index,
        // so the two arrays must stay in step.
        SetScreen(sizes[i].x, sizes[i].y, areas[i]);
        Rect safe = Screen::safeArea();
        glm::vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        panel.SetAnchors({safe.x / screen.x, safe.y / screen.y},
                         {safe.xMax() / screen.x, safe.yMax() / screen.y});
        ExpectRect(panel.screenRect(), areas[i], std::to_string(i));
    }
}

TEST_F(RectTransformTest, PositionInParentIsThePivotFromTheParentsPivot) {
    Canvas& canvas = MakeCanvas();
    RectTransform& viewport = Rectangle("Viewport", canvas.gameObject(), {0.5f, 0.5f}, {0, 0}, {1000, 400});
    RectTransform& panel = Rectangle("Panel", viewport.gameObject(), {0.5f, 0.5f}, {-300, 0}, {0, 0});
    RectTransform& level = Rectangle("Level1_2", panel.gameObject(), {0.5f, 0.5f}, {300, 0}, {200, 200});
    RectTransform& edge = Rectangle("Edge", viewport.gameObject(), {0, 0.5f}, {20, 0}, {10, 10}, {0, 0.5f});
    EXPECT_EQ(panel.positionInParent(), glm::vec2(-300, 0));
    EXPECT_EQ(level.positionInParent(), glm::vec2(300, 0));
    EXPECT_EQ(panel.positionInParent().x + level.positionInParent().x, 0) << "the level sits at the centre";
    // The left anchor is 500 units left of the viewport's centre pivot, and the edge's own pivot
    // lies 20 further in: -500 + 20 = -480. The anchored position alone would give 20.
    EXPECT_EQ(edge.positionInParent(), glm::vec2(-480, 0));
}

TEST_F(RectTransformTest, ObjectsWithoutRectanglesPassTheirParentsOn) {
    Canvas& canvas = MakeCanvas();
    // Group gets no RectTransform, so the child's anchors resolve against the canvas rectangle
    // above it.
    GameObject& group = GameObject::Create("Group", &canvas.gameObject());
    RectTransform& child = Rectangle("Child", group, {0, 0}, {5, 5}, {10, 10}, {0, 0});
    ExpectRect(child.ScreenRect({200, 100}), {5, 5, 10, 10});
}

TEST_F(RectTransformTest, WorldCanvasLaysOutInItsOwnSpace) {
    Canvas& canvas = MakeCanvas("Sign");
    canvas.renderMode = RenderMode::WorldSpace;
    RectTransform& own = *canvas.GetComponent<RectTransform>();
    // In world space the canvas takes its size from here and ignores the screen passed in. It is
    // centred on its pivot, so 4 x 2 runs from (-2, -1) to (2, 1).
    own.sizeDelta = {4, 2};
    RectTransform& label = Rectangle("Label", canvas.gameObject(), {0, 1}, {0, 0}, {1, 0.5f}, {0, 1});
    ExpectRect(canvas.RootPlacement({1080, 1920}).screenRect(), {-2, -1, 4, 2});
    // The label hangs from the top left corner (-2, 1) and is 0.5 high, which puts its lower edge
    // at 0.5.
    ExpectRect(label.ScreenRect({1080, 1920}), {-2, 0.5f, 1, 0.5f});
}

TEST_F(RectTransformTest, CopiesKeepEveryWidgetField) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = Rectangle("Panel", canvas.gameObject(), {0.2f, 0.3f}, {7, 8}, {90, 40}, {0, 1});
    // Makes the two anchors differ, so a copy that used one for both would be caught.
    panel.anchorMax = {0.8f, 0.9f};
    Image& image = panel.gameObject().AddComponent<Image>();
    image.sprite = "Portrait_Green";
    image.type = ImageType::Filled;
    image.SetFillAmount(0.25f);
    image.color = {1, 0, 0, 0.5f};
    Button& play = panel.gameObject().AddComponent<Button>();
    RectTransform& levels = Rectangle("Levels", panel.gameObject(), {0.5f, 0.5f}, {0, 0}, {10, 10});
    Button& levelsButton = levels.gameObject().AddComponent<Button>();
    play.navigation.mode = NavigationMode::Explicit;
    // Points at a button inside the tree that gets copied. Instantiate has to redirect such a
    // reference to the matching object in the copy instead of keeping the source's pointer.
    play.navigation.selectOnDown = &levelsButton;
    Text& label = levels.gameObject().AddComponent<Text>();
    label.text = "<b>Levels</b>";
    label.alignment = TextAnchor::MiddleCenter;
    label.maxVisibleCharacters = 3;

    GameObject& copy = Instantiate(panel.gameObject(), &canvas.gameObject());
    auto* rect = copy.GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin, panel.anchorMin);
    EXPECT_EQ(rect->anchorMax, panel.anchorMax);
    EXPECT_EQ(rect->pivot, panel.pivot);
    EXPECT_EQ(rect->anchoredPosition, panel.anchoredPosition);
    EXPECT_EQ(rect->sizeDelta, panel.sizeDelta);
    auto* copiedImage = copy.GetComponent<Image>();
    EXPECT_EQ(copiedImage->sprite, "Portrait_Green");
    EXPECT_EQ(copiedImage->type, ImageType::Filled);
    EXPECT_EQ(copiedImage->fillAmount(), 0.25f);
    EXPECT_EQ(copiedImage->color, image.color);
    auto* copiedPlay = copy.GetComponent<Button>();
    GameObject* copiedLevels = copy.Find("Levels");
    ASSERT_NE(copiedLevels, nullptr);
    EXPECT_EQ(copiedPlay->navigation.selectOnDown.get(), copiedLevels->GetComponent<Button>())
        << "navigation inside the copy points at the copy";
    // The test does not assign targetGraphic itself; in the copy it has to be the copy's own
    // image, or the copied button would tint the source.
    EXPECT_EQ(copiedPlay->targetGraphic.get(), copiedImage);
    auto* copiedLabel = copiedLevels->GetComponent<Text>();
    EXPECT_EQ(copiedLabel->text, label.text);
    EXPECT_EQ(copiedLabel->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(copiedLabel->maxVisibleCharacters, 3);
}

}  // namespace
}  // namespace trio::test
