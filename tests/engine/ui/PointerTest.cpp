// Pointer events: enter and exit, down, up and click on the widget under the
// pointer, drags past the threshold, and the selection a press makes.
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/ui/Selectable.h"

namespace trio::test {
namespace {

// Writes every pointer and selection event it receives as "<object> <event>".
struct Recorder : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  ISelectHandler,
                  IDeselectHandler {
    // Points to the fixture's list. Record sets it right after adding the component; Add uses it
    // unchecked, so no event may arrive earlier.
    std::vector<std::string>* events = nullptr;
    void Add(const char* what) { events->push_back(gameObject().name() + " " + what); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnSelect(BaseEventData&) override { Add("select"); }
    void OnDeselect(BaseEventData&) override { Add("deselect"); }
};

// The same for drags.
struct DragRecorder : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Shares the list with Recorder, so the order between pointer and drag events can be checked.
    std::vector<std::string>* events = nullptr;
    void Add(const char* what) { events->push_back(gameObject().name() + " " + what); }
    void OnBeginDrag(PointerEventData&) override { Add("begin drag"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end drag"); }
};

// Nests three widgets, page, button and icon. The page and the button record into one list, while
// the icon records nothing, so what happens over it shows up under its parents' names.
class PointerTest : public UITest {
  protected:
    // The page fills the screen, the button covers x 400 to 600 and y 550 to 650, and the icon is
    // at its centre. So (500, 600) hits all three, and (500, 200) only the page.
    PointerTest() {
        SetScreen(1000, 1000);
        page = &Picture("Page", root, {0.5f, 0.5f}, {0, 0}, {1000, 1000}).gameObject();
        Record(*page);
        page->AddComponent<DragRecorder>().events = &events;
        play =
            &Picture("Play", *page, {0.5f, 0.5f}, {0, 100}, {200, 100}).gameObject().AddComponent<Button>();
        Record(play->gameObject());
        icon = &Picture("Icon", play->gameObject(), {0.5f, 0.5f}, {0, 0}, {50, 50}).gameObject();
        play->onClick.AddListener([this] { ++clicks; });
    }

    void Record(GameObject& object) { object.AddComponent<Recorder>().events = &events; }
    // Hands over the events so far and leaves the list empty, so each check sees only what
    // happened since the last Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    // Moves the default pointer; a change of pressed between two calls is what makes a press or a
    // release.
    void Pointer(glm::vec2 at, bool pressed) { EventSystem::Current().ProcessPointer(at, pressed); }

    GameObject& root = MakeCanvas().gameObject();
    GameObject* page = nullptr;
    Button* play = nullptr;
    GameObject* icon = nullptr;
    std::vector<std::string> events;
    int clicks = 0;
};

using Events = std::vector<std::string>;

TEST_F(PointerTest, EnterAndExitFollowTheWidgetAndItsParents) {
    Pointer({500, 200}, false);
    EXPECT_EQ(Take(), (Events{"Page enter"}));
    Pointer({500, 600}, false);  // over the icon, inside the button
    // The page is a parent of the button and stays entered, so it gets neither an exit nor a
    // second enter.
    EXPECT_EQ(Take(), (Events{"Play enter"}));
    EXPECT_TRUE(play->isPointerInside());
    EXPECT_EQ(play->currentSelectionState(), SelectionState::Highlighted);
    Pointer({500, 200}, false);
    EXPECT_EQ(Take(), (Events{"Play exit"}));
    // Outside the screen no widget is hit, so the page is left as well.
    Pointer({-10, 200}, false);
    EXPECT_EQ(Take(), (Events{"Page exit"}));
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject());
}

TEST_F(PointerTest, ClickNeedsThePressToEndOverTheSameControl) {
    Pointer({500, 600}, false);
    // Drops the enter events, which are not the subject here.
    Take();
    Pointer({500, 600}, true);
    // The selection is made before the button hears of the press.
    EXPECT_EQ(Take(), (Events{"Play select", "Play down"}));
    EXPECT_EQ(play->currentSelectionState(), SelectionState::Pressed);
    // A move of 5 by 2 pixels stays under the drag threshold and on the button, so the release
    // still clicks.
    Pointer({505, 602}, true);
    Pointer({505, 602}, false);
    EXPECT_EQ(Take(), (Events{"Play up", "Play click"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), &play->gameObject());

    // Pressed on the button, released off it: no click (and the page, which
    // drags, takes the movement over).
    Pointer({500, 600}, true);
    Pointer({500, 100}, true);
    Pointer({500, 100}, false);
    EXPECT_EQ(clicks, 1);
    // There is no select, since the button is selected already. The page takes over as drag
    // target, which ends the button's press with an up before the first drag event.
    EXPECT_EQ(Take(),
              (Events{"Play down", "Play exit", "Page begin drag", "Play up", "Page drag", "Page end drag"}));
}

TEST_F(PointerTest, ReleaseOffTheControlDoesNotClick) {
    // With the page's drag handler off, the press lasts until the release, which isolates the rule
    // that a click needs the same control under the pointer.
    page->GetComponent<DragRecorder>()->SetEnabled(false);  // nothing drags now
    Pointer({500, 600}, true);
    Pointer({500, 100}, true);
    Pointer({500, 100}, false);
    EXPECT_EQ(clicks, 0);
    // The pointer had not hovered before, so the press brings the enter events too, the inner
    // widget first. Play gets its up although the release is elsewhere.
    EXPECT_EQ(Take(),
              (Events{"Play enter", "Page enter", "Play select", "Play down", "Play exit", "Play up"}));
}

TEST_F(PointerTest, PressOnNothingSelectableClearsTheSelection) {
    play->Select();
    Take();
    // This hits the page, which is no Selectable, so the press selects nothing and drops the old
    // selection.
    Pointer({100, 100}, true);
    Pointer({100, 100}, false);
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr);
    Events got = Take();
    EXPECT_EQ(got.front(), "Page enter");
    // Only the presence of the deselect is checked, not its place among the other events.
    EXPECT_NE(std::find(got.begin(), got.end(), "Play deselect"), got.end());
}

TEST_F(PointerTest, DisabledButtonDoesNotClick) {
    play->SetInteractable(false);
    Pointer({500, 600}, true);
    Pointer({500, 600}, false);
    EXPECT_EQ(clicks, 0);
    // The press does not select a disabled button either.
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr);
    EXPECT_EQ(play->currentSelectionState(), SelectionState::Disabled);
}

TEST_F(PointerTest, DragStartsPastTheThresholdAndCancelsAPressElsewhere) {
    // The page drags (a swipe between menu pages); the button only clicks.
    Pointer({500, 600}, true);
    Take();
    // Distances are measured from the press at x = 500: 8 pixels here, 20 in the next move, which
    // passes the threshold.
    Pointer({508, 600}, true);
    EXPECT_TRUE(Take().empty()) << "8 pixels is still a tap";
    Pointer({520, 600}, true);
    EXPECT_EQ(Take(), (Events{"Page begin drag", "Play up", "Page drag"}));
    Pointer({560, 600}, true);
    EXPECT_EQ(Take(), (Events{"Page drag"}));
    // The button had its up when the drag began, so the release sends only the end of the drag.
    Pointer({560, 600}, false);
    EXPECT_EQ(Take(), (Events{"Page end drag"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerTest, LiftedFingerReleasesAndExits) {
    EventSystem& events = EventSystem::Current();
    // Uses pointer id 3, as a finger would. The local events hides the fixture's list of that name
    // here, while Take still reads the list.
    events.ProcessPointer({500, 600}, true, 3);
    Take();
    // Removing a pressed pointer acts as a lift in place: up and click first, then the exits from
    // the inside out.
    events.RemovePointer(3);
    EXPECT_EQ(Take(), (Events{"Play up", "Play click", "Play exit", "Page exit"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events.IsPointerOverGameObject(3));
}

TEST_F(PointerTest, DestroyedWidgetsDropOutOfAPress) {
    Pointer({500, 600}, true);
    // The button disappears between press and release, so the release has to find neither a
    // control to click nor a selection.
    Destroy(play->gameObject());
    Step();
    Pointer({500, 600}, false);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace trio::test
