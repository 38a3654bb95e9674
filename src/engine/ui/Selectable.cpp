/*
 * Works out the interaction state of UI controls, turns it into a tint and moves the selection
 * between neighbours. Pointer handlers record two flags; the state is computed on request from
 * those flags, the interactable switch, the canvas groups above and the object the EventSystem
 * holds as selected. Enabling a control puts it in the EventSystem's list, which the search by
 * position walks, and disabling takes it out. Button and Toggle add clicks and submits, which act
 * only while the control is active and interactable.
 */
#include "engine/ui/Selectable.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace trio {

void Navigation::Describe(Fields& f) {
    f("mode", mode)("selectOnUp", selectOnUp)("selectOnDown", selectOnDown);
    f("selectOnLeft", selectOnLeft)("selectOnRight", selectOnRight);
}

void ColorBlock::Describe(Fields& f) {
    f("normalColor", normalColor)("highlightedColor", highlightedColor)("pressedColor", pressedColor);
    f("selectedColor", selectedColor)("disabledColor", disabledColor)("colorMultiplier", colorMultiplier);
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk starts at the control's own object, so a group there counts too. Disabled groups
    // are skipped entirely, including their ignoreParentGroups. A group's own switch is tested
    // before ignoreParentGroups ends the walk, so it still applies to the control.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const CanvasGroup* group = o->GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) break;
        }
    return true;
}

bool Selectable::IsSelected() const {
    const EventSystem* events = gameObject().engine().FindSystem<EventSystem>();
    return events && events->currentSelectedGameObject() == &gameObject();
}

SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority. A press normally also selects the control, so
    // Pressed has to come before Selected to show at all, and a selected control keeps its
    // Selected state while the pointer is over it.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (IsSelected()) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::TintColor() const {
    if (transition == SelectableTransition::None) return Color::White();
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    float m = colors.colorMultiplier;
    // The multiplier scales alpha as well as the colour, and nothing is clamped here: the default
    // disabled alpha of 0.5 with a multiplier of 2 gives 1.
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::Select() {
    gameObject().engine().System<EventSystem>().SetSelectedGameObject(&gameObject());
}

namespace {

// Unit vectors with y growing upward, so a dot product with one gives a signed distance along the
// direction.
glm::vec2 DirectionOf(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Down:
            return {0, -1};
    }
    return {0, 0};
}

}  // namespace

Selectable* Selectable::FindByPosition(MoveDirection direction) const {
    const RectTransform* own = GetComponent<RectTransform>();
    const EventSystem* events = gameObject().engine().FindSystem<EventSystem>();
    if (!own || !events) return nullptr;
    glm::vec2 screen = UIScreenSize();
    Rect r = own->ScreenRect(screen);
    glm::vec2 d = DirectionOf(direction);
    // From the middle of the edge that faces the direction, the best candidate
    // lies far along the direction and little across it.
    glm::vec2 from = r.center() + d * glm::vec2(r.width, r.height) * 0.5f;
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : events->selectables()) {
        if (s == this || !s->isActiveAndEnabled() || !s->IsInteractable() ||
            s->navigation.mode == NavigationMode::None)
            continue;
        const RectTransform* rect = s->GetComponent<RectTransform>();
        if (!rect) continue;
        glm::vec2 v = rect->ScreenRect(screen).center() - from;
        float along = glm::dot(d, v);
        // Drops candidates whose centre is level with or behind the facing edge. It also means v
        // is not zero, which the division below relies on.
        if (along <= 0) continue;
        // Equals the cosine of the angle off the direction divided by the distance. A centre 100
        // straight ahead scores 100 / 10000 = 0.01, and so does one 50 ahead and 50 aside (50 /
        // 5000); one 50 straight ahead scores 0.02 and wins. On a tie the earlier one in the list
        // stays.
        float score = along / glm::dot(v, v);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    bool horizontalMove = direction == MoveDirection::Left || direction == MoveDirection::Right;
    switch (navigation.mode) {
        case NavigationMode::None:
            return nullptr;
        case NavigationMode::Explicit: {
            // Up is the starting choice, and the tests below replace it for the other three
            // directions.
            const Ref<Selectable>* target = &navigation.selectOnUp;
            if (direction == MoveDirection::Down) target = &navigation.selectOnDown;
            if (direction == MoveDirection::Left) target = &navigation.selectOnLeft;
            if (direction == MoveDirection::Right) target = &navigation.selectOnRight;
            Selectable* s = target->get();
            // An explicit target only has to be active and enabled; the interactable test belongs
            // to the search by position.
            return s && s->isActiveAndEnabled() ? s : nullptr;
        }
        case NavigationMode::Horizontal:
            return horizontalMove ? FindByPosition(direction) : nullptr;
        case NavigationMode::Vertical:
            return horizontalMove ? nullptr : FindByPosition(direction);
        case NavigationMode::Automatic:
            return FindByPosition(direction);
    }
    return nullptr;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

void Selectable::OnPointerDown(PointerEventData&) {
    // The flag below is set even when the control is not interactable; currentSelectionState tests
    // Disabled first, so such a press does not show.
    if (IsInteractable() && navigation.mode != NavigationMode::None) Select();
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
}

void Selectable::OnSelect(BaseEventData&) {}

void Selectable::OnDeselect(BaseEventData&) {}

void Selectable::OnMove(AxisEventData& eventData) {
    if (Selectable* next = FindSelectable(eventData.moveDir)) next->Select();
}

void Selectable::Awake() {
    // Fills the reference only when it is empty, so a graphic chosen beforehand is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    // FindByPosition finds nothing without a RectTransform, and skips candidates that lack one.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Selectable::OnEnable() {
    // Looks again for a graphic that was not there yet during Awake.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    gameObject().engine().System<EventSystem>().AddSelectable(*this);
}

void Selectable::OnDisable() {
    if (EventSystem* events = gameObject().engine().FindSystem<EventSystem>())
        events->RemoveSelectable(*this);
    // Only an exit or a release clears these flags otherwise, so a control disabled in the middle
    // of a press would still read as Pressed once enabled again.
    pointerInside_ = false;
    pointerDown_ = false;
}

void Selectable::Describe(Fields& f) {
    f("interactable", interactable_)("navigation", navigation)("transition", transition);
    f("colors", colors)("targetGraphic", targetGraphic);
}

void Button::Press() {
    // The test sits here so that clicks, submits and direct calls from code all pass through it.
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // The new state is stored and shown before the handlers run, so a handler that reads isOn()
    // sees the new value, and one that sets the same value again returns at the test above.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Describe exposes isOn_ directly rather than through the setter, so the graphic is brought
    // into line with it here.
    ShowGraphic();
}

void Toggle::Describe(Fields& f) {
    Selectable::Describe(f);
    f("isOn", isOn_)("graphic", graphic);
}

}  // namespace trio
