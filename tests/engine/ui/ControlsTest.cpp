// Value controls: sliders, toggles and scroll bars fire their handlers on
// changes only; scroll areas and their normalised positions.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace trio::test {
namespace {

// The canvas behind root is made by a member initialiser, so it already exists when this
// constructor body, or that of a derived fixture, starts to run and builds widgets under it.
class ControlsTest : public UITest {
  protected:
    // With a side of 1000, an anchor of {0.5, 0.5} falls on pixel (500, 500), which the pointer
    // positions in the tests count on.
    ControlsTest() { SetScreen(1000, 1000); }

    // A volume slider: a 400 x 40 track at the screen's centre with a fill area
    // (the track less 20 pixels each side) holding the fill, and a handle.
    Slider& MakeSlider() {
        // Centred on the screen, the track covers x 300 to 700 and y 480 to 520.
        RectTransform& track = Rectangle("Music", root, {0.5f, 0.5f}, {0, 0}, {400, 40});
        track.gameObject().AddComponent<Image>();
        RectTransform& area = Rectangle("Fill Area", track.gameObject(), {0, 0}, {0, 0}, {0, 0});
        // The area stretches with the track and is then inset: 300 + 20 = 320 to 700 - 20 = 680,
        // so 360 pixels stand for the slider's whole range.
        area.SetAnchors({0, 0}, {1, 1});
        area.SetOffsetMin({20, 0});
        area.SetOffsetMax({-20, 0});
        RectTransform& fill = Rectangle("Fill", area.gameObject(), {0, 0}, {0, 0}, {0, 0});
        // Only the handle's width of 20 is given here; the slider places it along the area by
        // moving its anchors.
        RectTransform& handle = Rectangle("Handle", area.gameObject(), {0, 0}, {0, 0}, {20, 0});
        Slider& slider = track.gameObject().AddComponent<Slider>();
        slider.fillRect = &fill;
        slider.handleRect = &handle;
        // Added after the parts are set, so changes holds only what the test itself causes.
        slider.onValueChanged.AddListener([this](float v) { changes.push_back(v); });
        return slider;
    }

    // Must stay a member initialiser: the constructors of this class and of ScrollAreaTest use it.
    GameObject& root = MakeCanvas().gameObject();
    // The values the slider's handler received, oldest first. Tests clear it before a step whose
    // calls they count.
    std::vector<float> changes;
};

// The steps run on one slider, so each row starts from the value the row before it left behind;
// reordering the rows changes which of them should fire.
TEST_F(ControlsTest, SliderHandlersRunOnChangesOnly) {
    Slider& slider = MakeSlider();
    slider.SetMaxValue(10);
    // set is what is asked for, value what the slider holds after clamping, and fires whether the
    // handler runs exactly once or not at all.
    struct Step {
        float set;
        float value;
        bool fires;
    };
    // What counts is the clamped value: 20 becomes 10 and fires, but 11 then becomes the same 10
    // and stays silent. In the same way -3 fires on its way to 0. A NaN is ignored and leaves the
    // 0 in place.
    const Step steps[] = {{5, 5, true},  {5, 5, false}, {20, 10, true},           {11, 10, false},
                          {-3, 0, true}, {0, 0, false}, {std::nanf(""), 0, false}};
    for (const Step& s : steps) {
        changes.clear();
        slider.SetValue(s.set);
        EXPECT_EQ(slider.value(), s.value) << s.set;
        EXPECT_EQ(changes.size(), s.fires ? 1u : 0u) << s.set;
    }
    changes.clear();
    // Leaves the slider at 7, above the maximum set next, so that the smaller range has something
    // to pull in.
    slider.SetValueWithoutNotify(7);
    EXPECT_EQ(slider.value(), 7);
    EXPECT_TRUE(changes.empty());
    // Unlike the silent set above, this clamp from 7 to 4 does reach the handler, with the new
    // value.
    slider.SetMaxValue(4);
    EXPECT_EQ(slider.value(), 4) << "a smaller range pulls the value in";
    EXPECT_EQ(changes, (std::vector<float>{4}));
    slider.SetWholeNumbers(true);
    // Cleared after the switch to whole numbers, so only the two sets below are counted.
    changes.clear();
    // 2.5 lies exactly between 2 and 3, and the even neighbour is 2; rounding halves up would give
    // 3.
    slider.SetValue(2.5f);
    EXPECT_EQ(slider.value(), 2) << "whole numbers round halves to even";
    slider.SetValue(2.4f);
    // The single entry is the move from 4 to 2 made by the 2.5 above.
    EXPECT_EQ(changes.size(), 1u) << "2.4 rounds to the same 2";
}

// The slider shows its value through anchors, as fractions of the fill area, so the fill and
// handle follow without any pixel sizes being set.
TEST_F(ControlsTest, SliderFillAndHandleFollowTheValue) {
    Slider& slider = MakeSlider();
    // 0.25 and its mirror 0.75 are exact in binary, which is why the anchors can be compared with
    // EXPECT_EQ.
    slider.SetValue(0.25f);
    EXPECT_EQ(slider.fillRect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(slider.fillRect->anchorMax, glm::vec2(0.25f, 1));
    EXPECT_EQ(slider.handleRect->anchorMin.x, 0.25f);
    EXPECT_EQ(slider.handleRect->anchorMax.x, 0.25f);
    // The fill spans a quarter of the fill area (360 pixels from x = 320).
    ExpectRect(slider.fillRect->screenRect(), {320, 480, 90, 40});
    // The value stays 0.25 while the picture is mirrored: the fill now runs from 1 - 0.25 = 0.75
    // to the right end, and the handle sits at 0.75.
    slider.SetDirection(SliderDirection::RightToLeft);
    EXPECT_EQ(slider.fillRect->anchorMin.x, 0.75f);
    EXPECT_EQ(slider.fillRect->anchorMax.x, 1);
    EXPECT_EQ(slider.handleRect->anchorMin.x, 0.75f);
}

TEST_F(ControlsTest, SliderTakesThePointerAndNavigationSteps) {
    Slider& slider = MakeSlider();
    EventSystem& events = EventSystem::Current();
    // The value comes from the position along the fill area, not the track: 270 / 360 = 0.75.
    events.ProcessPointer({320 + 270, 500}, true);  // three quarters along the fill area
    EXPECT_NEAR(slider.value(), 0.75f, 1e-5f);
    // Still pressed, so this is a drag and not a new press: 90 / 360 = 0.25.
    events.ProcessPointer({320 + 90, 500}, true);  // dragged back to a quarter
    EXPECT_NEAR(slider.value(), 0.25f, 1e-5f);
    // x = 100 is left of the track itself, yet the held slider keeps following the pointer and
    // clamps to its minimum.
    events.ProcessPointer({100, 500}, true);  // past the start
    EXPECT_EQ(slider.value(), 0);
    events.ProcessPointer({100, 500}, false);
    // The press selected the slider, which is what makes the moves below arrive at it.
    EXPECT_EQ(events.currentSelectedGameObject(), &slider.gameObject());

    changes.clear();
    // Each move along the axis steps by a tenth of the 0 to 1 range: 0, 0.1, 0.2, then back to
    // 0.1, with one handler call per step.
    events.Move(MoveDirection::Right);
    events.Move(MoveDirection::Right);
    EXPECT_NEAR(slider.value(), 0.2f, 1e-5f);
    events.Move(MoveDirection::Left);
    EXPECT_NEAR(slider.value(), 0.1f, 1e-5f);
    EXPECT_EQ(changes.size(), 3u);
    events.Move(MoveDirection::Up);  // across the axis: navigation, and nothing is above
    EXPECT_NEAR(slider.value(), 0.1f, 1e-5f);
    slider.SetInteractable(false);
    // An interactable slider would jump to 0.75 here, as in the first press of this test.
    events.ProcessPointer({320 + 270, 500}, true);
    EXPECT_NEAR(slider.value(), 0.1f, 1e-5f);
}

TEST_F(ControlsTest, ToggleHandlersRunOnChangesOnly) {
    Image& box = Picture("Dialogue", root, {0.5f, 0.5f}, {0, 0}, {60, 60});
    Image& check = Picture("Checkmark", box.gameObject(), {0.5f, 0.5f}, {0, 0}, {40, 40});
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    // The toggle shows and hides this picture with its state, as the enabled() checks below
    // confirm.
    toggle.graphic = &check;
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // The toggle starts off, so this asks for the state it already has and the handler must not
    // run.
    toggle.SetIsOn(false);
    EXPECT_TRUE(seen.empty());
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_TRUE(check.enabled());
    // A press and release at the centre of the box make a click, which flips the toggle from on to
    // off.
    EventSystem::Current().ProcessPointer({500, 500}, true);
    EventSystem::Current().ProcessPointer({500, 500}, false);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.enabled()) << "the check mark shows only while on";
    // The click also left the toggle selected, so Submit reaches it and flips it back on, giving
    // the third entry.
    EventSystem::Current().Submit();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    // Turned off silently, so the Submit below would turn it on if it still took input.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen.size(), 3u);
    toggle.SetInteractable(false);
    EventSystem::Current().Submit();
    EXPECT_FALSE(toggle.isOn());
}

TEST_F(ControlsTest, ScrollbarSnapsAndSizesItsHandle) {
    RectTransform& track = Rectangle("Bar", root, {0.5f, 0.5f}, {0, 0}, {20, 400});
    track.gameObject().AddComponent<Image>();
    RectTransform& handle = Rectangle("Handle", track.gameObject(), {0, 0}, {0, 0}, {0, 0});
    Scrollbar& bar = track.gameObject().AddComponent<Scrollbar>();
    bar.handleRect = &handle;
    bar.SetDirection(SliderDirection::BottomToTop);
    // The handle covers a quarter of the track, which leaves 0.75 of it for travel. At value 1 the
    // handle therefore spans 0.75 to 1.
    bar.SetSize(0.25f);
    std::vector<float> seen;
    bar.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    bar.SetValue(1);
    EXPECT_EQ(handle.anchorMin.y, 0.75f);
    EXPECT_EQ(handle.anchorMax.y, 1);
    // 1.5 clamps to the 1 already held, so there is no second call.
    bar.SetValue(1.5f);
    EXPECT_EQ(seen, (std::vector<float>{1}));
    // Five steps allow 0, 0.25, 0.5, 0.75 and 1; 0.3 is nearest to 0.25.
    bar.SetNumberOfSteps(5);
    bar.SetValue(0.3f);
    EXPECT_EQ(bar.value(), 0.25f);
    // Pressing at the track's middle centres the handle there.
    bar.SetNumberOfSteps(0);
    // The handle is 100 of 400 pixels long. Centred on the press it starts 150 pixels up the
    // track, and 150 of the 300 pixels of travel is 0.5.
    EventSystem::Current().ProcessPointer({500, 500}, true);
    EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);
}

// Adds a vertical scroll area to the canvas of ControlsTest; the list is 1200 - 400 = 800 pixels
// taller than its view, and that is the distance it can scroll.
class ScrollAreaTest : public ControlsTest {
  protected:
    // The achievements list: a 400 x 400 viewport with a 400 x 1200 list pinned to its top.
    ScrollAreaTest() {
        RectTransform& view = Rectangle("Viewport", root, {0.5f, 0.5f}, {0, 0}, {400, 400});
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<RectMask>();
        // Anchor and pivot are both at the top, so anchoredPosition.y is 0 at the start of the
        // list and grows to 800 as the list moves up to show its end.
        list = &Rectangle("List", view.gameObject(), {0.5f, 1}, {0, 0}, {400, 1200}, {0.5f, 1});
        Picture("Entry", list->gameObject(), {0.5f, 1}, {0, -50}, {400, 100});
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->content = list;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](glm::vec2 p) { positions.push_back(p); });
    }

    RectTransform* list = nullptr;
    ScrollRect* scroll = nullptr;
    // The normalised positions reported to the handler, oldest first.
    std::vector<glm::vec2> positions;
};

TEST_F(ScrollAreaTest, NormalisedPositionMovesTheContent) {
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1) << "the list starts at its top";
    // 1 is the top and 0 the bottom, the reverse of anchoredPosition.y: 0 gives 800, and 0.5 gives
    // 400.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(list->anchoredPosition.y, 800, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(list->anchoredPosition.y, 400, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
    // One handler call for each of the two sets; reading the position makes none.
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions.back().y, 0.5f, 1e-5f);
    // The list is no wider than the viewport: that axis does not move.
    scroll->SetHorizontalNormalizedPosition(1);
    // Asking for 1 has no effect on an axis with nothing to scroll, and it keeps reading 0.
    EXPECT_EQ(list->anchoredPosition.x, 0);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

TEST_F(ScrollAreaTest, DragScrollsWithinTheContent) {
    EventSystem& events = EventSystem::Current();
    events.ProcessPointer({500, 500}, true);
    // Moves 20 pixels while pressed, enough to turn the press into a drag.
    events.ProcessPointer({500, 520}, true);
    events.ProcessPointer({500, 700}, true);
    // The distance counts from the press: 700 - 500 = 200, including the pixels used up in
    // starting the drag.
    EXPECT_NEAR(list->anchoredPosition.y, 200, 1e-3f) << "the content follows the pointer up";
    // 1500 pixels above the press, far more than the 800 the list can move.
    events.ProcessPointer({500, 2000}, true);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f) << "clamped at the bottom of the list";
    events.ProcessPointer({400, 2000}, true);
    EXPECT_EQ(list->anchoredPosition.x, 0) << "horizontal scrolling is off";
    events.ProcessPointer({400, 2000}, false);
}

TEST_F(ScrollAreaTest, ScrollBarFollowsAndDrivesThePosition) {
    RectTransform& track = Rectangle("Bar", root, {0.5f, 0.5f}, {220, 0}, {20, 400});
    RectTransform& handle = Rectangle("Handle", track.gameObject(), {0, 0}, {0, 0}, {0, 0});
    Scrollbar& bar = track.gameObject().AddComponent<Scrollbar>();
    bar.handleRect = &handle;
    bar.SetDirection(SliderDirection::BottomToTop);
    // The bar is assigned while the scroll area is disabled, so that the area finds it already in
    // place when it is enabled again.
    scroll->SetEnabled(false);
    scroll->verticalScrollbar = &bar;
    scroll->SetEnabled(true);
    Step();
    // The handle shows the visible share of the list: 400 / 1200.
    EXPECT_NEAR(bar.size(), 1.0f / 3, 1e-5f);
    EXPECT_EQ(bar.value(), 1);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(bar.value(), 0.25f, 1e-5f);
    // The link also works the other way. 0.75 leaves a quarter of the 800 pixels above the view,
    // so the list sits at 200.
    bar.SetValue(0.75f);  // the achievements list scrolled by its bar
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-5f);
    EXPECT_NEAR(list->anchoredPosition.y, 200, 1e-3f);
}

}  // namespace
}  // namespace trio::test
