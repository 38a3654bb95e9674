// Selection and navigation: the selection events, explicit and automatic
// neighbours, and submit.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"

namespace trio::test {
namespace {

// Counts the selection events of its object.
struct SelectCounter : Component, ISelectHandler, IDeselectHandler {
    // Separate counts, so a test can tell an event sent twice from one sent to the wrong control.
    int selects = 0, deselects = 0;
    void OnSelect(BaseEventData&) override { ++selects; }
    void OnDeselect(BaseEventData&) override { ++deselects; }
};

// A menu page of six buttons:   A B C
//                               D E F
class NavigationTest : public UITest {
  protected:
    // Columns stand at x 200, 500 and 800, rows at y 800 and 400. y grows upwards, so A, B and C
    // form the upper row.
    NavigationTest() {
        SetScreen(1000, 1000);
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 6; ++i) {
            glm::vec2 at{200.0f + 300.0f * static_cast<float>(i % 3), i < 3 ? 800.0f : 400.0f};
            Image& image = Picture(names[i], root, {0, 0}, at, {150, 80});
            buttons[i] = &image.gameObject().AddComponent<Button>();
        }
    }

    // Name of the control a move from the given one would reach, or "-" for none. It only asks and
    // does not change the selection. The name must be one of the six, as the result of Find is
    // used unchecked.
    std::string Next(const char* from, MoveDirection d) {
        Selectable* found = Find(from)->FindSelectable(d);
        return found ? found->gameObject().name() : "-";
    }
    // Returns null for a name that is not on the page.
    Button* Find(const std::string& name) {
        for (Button* b : buttons)
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }
    std::string Selected() {
        GameObject* s = EventSystem::Current().currentSelectedGameObject();
        return s ? s->name() : "-";
    }

    GameObject& root = MakeCanvas().gameObject();
    Button* buttons[6] = {};
};

using D = MoveDirection;

TEST_F(NavigationTest, AutomaticNavigationFindsTheNeighbourByPosition) {
    struct Case {
        const char* from;
        MoveDirection direction;
        const char* to;
    };
    // Neighbours come from the positions alone, and the search does not wrap: left of A and above
    // B there is nothing.
    const Case cases[] = {
        {"B", D::Right, "C"}, {"B", D::Left, "A"}, {"B", D::Down, "E"}, {"B", D::Up, "-"},
        {"E", D::Up, "B"},    {"A", D::Left, "-"}, {"F", D::Left, "E"}, {"D", D::Right, "E"},
    };
    for (const Case& c : cases) EXPECT_EQ(Next(c.from, c.direction), c.to) << c.from;
}

TEST_F(NavigationTest, ModesRestrictNavigation) {
    Find("B")->navigation.mode = NavigationMode::Horizontal;
    EXPECT_EQ(Next("B", D::Right), "C");
    EXPECT_EQ(Next("B", D::Down), "-");
    Find("B")->navigation.mode = NavigationMode::Vertical;
    EXPECT_EQ(Next("B", D::Right), "-");
    EXPECT_EQ(Next("B", D::Down), "E");
    Find("B")->navigation.mode = NavigationMode::None;
    EXPECT_EQ(Next("B", D::Down), "-");
    // B has mode None at this point, so the search from A passes over it to C, further along the
    // same row.
    EXPECT_EQ(Next("A", D::Right), "C") << "a control without navigation is never a neighbour";

    // Explicit: the named neighbours only (Play down to Levels, and back up).
    Button& a = *Find("A");
    a.navigation.mode = NavigationMode::Explicit;
    // D lies straight below A, so reaching F shows that the explicit link is used and not the
    // position.
    a.navigation.selectOnDown = Find("F");
    EXPECT_EQ(Next("A", D::Down), "F");
    // In explicit mode a direction without a link leads nowhere, even though other buttons lie to
    // the right.
    EXPECT_EQ(Next("A", D::Right), "-");
    Find("F")->gameObject().SetActive(false);
    // A hidden target does not make the search fall back to D by position.
    EXPECT_EQ(Next("A", D::Down), "-") << "a hidden neighbour is not selected";
}

TEST_F(NavigationTest, DisabledControlsAreSkipped) {
    Find("C")->SetInteractable(false);
    // With C out, F is the only usable button further right than B, though it is a row lower; E is
    // straight below and does not count as right.
    EXPECT_EQ(Next("B", D::Right), "F");
    // Interactability can also be taken away by a group on the object, and the search respects it:
    // nothing is left to the right.
    Find("F")->gameObject().AddComponent<CanvasGroup>().interactable = false;
    EXPECT_EQ(Next("B", D::Right), "-");
}

TEST_F(NavigationTest, MoveSelectsTheNeighbourAndSubmitClicks) {
    EventSystem& events = EventSystem::Current();
    EXPECT_FALSE(events.Move(D::Right)) << "nothing is selected";
    int clicks = 0;
    Find("E")->onClick.AddListener([&] { ++clicks; });
    Find("B")->Select();
    EXPECT_TRUE(events.Move(D::Down));
    EXPECT_EQ(Selected(), "E");
    // Move reports that a selected control took the event, not that the selection changed, so it
    // is true even below the last row.
    EXPECT_TRUE(events.Move(D::Down));
    EXPECT_EQ(Selected(), "E") << "no neighbour: the selection stays";
    EXPECT_TRUE(events.Submit());
    EXPECT_EQ(clicks, 1);
    // E stays selected but no longer clicks, so the count must remain at 1.
    Find("E")->SetInteractable(false);
    events.Submit();
    EXPECT_EQ(clicks, 1);
    Find("E")->gameObject().SetActive(false);
    EXPECT_FALSE(events.Move(D::Up)) << "a hidden selection does not navigate";
}

TEST_F(NavigationTest, SelectionEventsGoToTheOldAndTheNewControl) {
    auto& a = Find("A")->gameObject().AddComponent<SelectCounter>();
    auto& b = Find("B")->gameObject().AddComponent<SelectCounter>();
    EventSystem& events = EventSystem::Current();
    Find("A")->Select();
    // The second call finds A already selected and returns without events, so the count stays at
    // 1.
    Find("A")->Select();
    EXPECT_EQ(a.selects, 1) << "selecting the selected control sends nothing";
    // Sends the event directly to the object, without the comparison with the current selection
    // that silenced the second Select.
    events.SendSelectEvent(Find("A")->gameObject());
    EXPECT_EQ(a.selects, 2) << "the selection event can be sent again";
    Find("B")->Select();
    EXPECT_EQ(a.deselects, 1);
    EXPECT_EQ(b.selects, 1);
    EXPECT_EQ(Find("B")->currentSelectionState(), SelectionState::Selected);
    // Selecting null clears the selection, and the control that loses it is still told.
    events.SetSelectedGameObject(nullptr);
    EXPECT_EQ(b.deselects, 1);
    EXPECT_EQ(Selected(), "-");
}

// Selects another control from inside a selection event.
struct Grabber : Component, ISelectHandler {
    // Has to be set before the object is selected, as OnSelect uses it unchecked.
    Ref<Selectable> other;
    // Runs while the event system is still making the first selection, so this call is a nested
    // one.
    void OnSelect(BaseEventData&) override { other->Select(); }
};

TEST_F(NavigationTest, SelectingFromInsideASelectionIsRefused) {
    // Created before the selection, so that it is listening when the refusal is logged.
    LogCapture log;
    auto& grabber = Find("A")->gameObject().AddComponent<Grabber>();
    grabber.other = Find("B");
    Find("A")->Select();
    // The outer selection is completed and the nested one for B is dropped, which keeps two
    // controls from trading the selection without end.
    EXPECT_EQ(Selected(), "A");
    EXPECT_TRUE(log.Contains("a selection was asked for while another was being made"));
}

TEST_F(NavigationTest, DestroyedSelectionReadsAsNone) {
    Find("A")->Select();
    Destroy(Find("A")->gameObject());
    // Runs a frame after the destruction; from then on the event system must report no selection
    // rather than the dead object.
    Step();
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(EventSystem::Current().Submit());
}

}  // namespace
}  // namespace trio::test
