/*
 * Turns pointer states and navigation calls into events on interface objects. ProcessPointer casts
 * a ray through the root canvases, updates the hover chain, then compares the held state with the
 * last call's to tell a press, a hold and a release apart. What a press finds (its target and its
 * drag target) is kept per pointer id until Release. Handlers may destroy objects, so targets kept
 * between calls are Refs and are looked up again before use. Canvases and controls register
 * themselves, and the order of the canvas registry decides ties between canvases.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace trio {

EventSystem& EventSystem::Current() {
    return Engine::Current().System<EventSystem>();
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    // Selection handlers may call back into here; without this flag a handler that selects
    // something else would nest a second change inside the first.
    if (selecting_) {
        Log::Line("Interface: a selection was asked for while another was being made; ignored");
        return;
    }
    if (selected_.get() == selected) return;
    selecting_ = true;
    BaseEventData data;
    // The old object is still the current selection while its deselection handlers run; selected_
    // changes before the selection handlers, so those already see the new one.
    if (GameObject* old = selected_.get())
        Execute<IDeselectHandler>(*old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    selected_ = selected;
    if (selected) Execute<ISelectHandler>(*selected, [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::SendSelectEvent(GameObject& target) {
    BaseEventData data;
    Execute<ISelectHandler>(target, [&](ISelectHandler& h) { h.OnSelect(data); });
}

// Ray casts.

std::vector<Canvas*> EventSystem::SortedRootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // The sort has to be stable: canvases of equal sortingOrder keep their registry order, in
    // which the one enabled later stands later and so draws on top.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const glm::vec2& screenPoint) const {
    return RaycastAll(screenPoint, UIScreenSize());
}

std::vector<RaycastResult> EventSystem::RaycastAll(const glm::vec2& screenPoint,
                                                   const glm::vec2& screenSize) const {
    std::vector<RaycastResult> hits;
    std::vector<Canvas*> roots = SortedRootCanvases();
    // Topmost canvas first, and in each the last drawn first.
    for (auto c = roots.rbegin(); c != roots.rend(); ++c) {
        if (!(*c)->isScreenSpace()) continue;
        std::vector<UIElement> elements = (*c)->Layout(screenSize);
        // The index is unsigned, so it is tested before it is lowered: three elements are visited
        // as 2, 1, 0.
        for (size_t i = elements.size(); i-- > 0;) {
            const UIElement& e = elements[i];
            Graphic* g = e.graphic;
            // The interactable switch is not tested here, so a control turned off by a group still
            // takes the hit and covers what lies behind it.
            if (!g || !g->raycastTarget || !e.blocksRaycasts || !g->isActiveAndEnabled()) continue;
            if (e.clipped && !e.clip.Contains(screenPoint)) continue;
            if (e.placement.screenRect().Contains(screenPoint))
                hits.push_back({e.object, g, *c, static_cast<int>(i)});
        }
    }
    return hits;
}

std::vector<RaycastResult> RaycastUI(const glm::vec2& screenPoint) {
    return EventSystem::Current().RaycastAll(screenPoint);
}

// Pointers.

PointerEventData EventSystem::EventFor(int id, const Pointer& p, const glm::vec2& delta) const {
    // pointerCurrentRaycast stays null here; the callers fill it in. The rest is a snapshot, so
    // later changes to p do not show in the event.
    PointerEventData data;
    data.pointerId = id;
    data.position = p.position;
    data.delta = delta;
    data.pressPosition = p.pressPosition;
    data.pointerPress = p.press.get();
    data.dragging = p.dragging;
    return data;
}

void EventSystem::UpdateHover(int id, Pointer& p, GameObject* hovered) {
    std::vector<GameObject*> chain;
    // Ancestors count as hovered too. Moving from one child of a panel to another sends exit to
    // the first and enter to the second, and nothing to the panel, which is in both chains. With
    // nothing hovered the chain is empty and all of the previous objects exit.
    for (GameObject* o = hovered; o; o = o->parent()) chain.push_back(o);
    auto inChain = [&chain](GameObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };
    PointerEventData data = EventFor(id, p, {0, 0});
    data.pointerCurrentRaycast = hovered;
    // Exits first, from the deepest object up; then enters, from the hovered object up.
    std::vector<Ref<GameObject>> previous = std::move(p.entered);
    p.entered.clear();
    for (Ref<GameObject>& ref : previous)
        if (GameObject* o = ref.get(); o && !inChain(o))
            Execute<IPointerExitHandler>(*o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    for (GameObject* o : chain) {
        bool was = std::any_of(previous.begin(), previous.end(),
                               [o](const Ref<GameObject>& r) { return r.get() == o; });
        if (!was) Execute<IPointerEnterHandler>(*o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        // Stored from the hovered object upwards, which is what makes the next call's exits run
        // from the deepest object up.
        p.entered.emplace_back(o);
    }
}

void EventSystem::ProcessPointer(const glm::vec2& screenPoint, bool pressed, int pointerId) {
    Pointer& p = pointers_[pointerId];
    // Must be taken before the stored position is overwritten.
    glm::vec2 delta = screenPoint - p.position;
    p.position = screenPoint;
    std::vector<RaycastResult> hits = RaycastAll(screenPoint);
    GameObject* current = hits.empty() ? nullptr : hits.front().gameObject;
    p.over = current != nullptr;
    UpdateHover(pointerId, p, current);

    // The press begins. Hover was updated just above, so an object gets its enter event before its
    // down event.
    if (pressed && !p.pressed) {
        p.pressed = true;
        p.pressPosition = screenPoint;
        p.dragging = false;
        p.eligibleForClick = true;
        // A press away from the selected control clears the selection (a
        // control pressed selects itself in its down handler).
        if (GetEventHandler<ISelectHandler>(current) != currentSelectedGameObject())
            SetSelectedGameObject(nullptr);
        PointerEventData data = EventFor(pointerId, p, delta);
        data.pointerCurrentRaycast = current;
        // The down event climbs from the hit object and stops at the first one with an enabled
        // handler. Without one, the press goes to the nearest click handler, so an object that
        // handles clicks alone can still be clicked. The drag target is searched for separately
        // and may be another object, such as a scroll area around a button.
        GameObject* down = nullptr;
        for (GameObject* o = current; o && !down; o = o->parent())
            if (Execute<IPointerDownHandler>(*o, [&](IPointerDownHandler& h) { h.OnPointerDown(data); }))
                down = o;
        p.press = down ? down : GetEventHandler<IPointerClickHandler>(current);
        p.drag = GetEventHandler<IDragHandler>(current);
        return;
    }
    if (pressed && p.pressed) {
        PointerEventData data = EventFor(pointerId, p, delta);
        data.pointerCurrentRaycast = current;
        GameObject* drag = p.drag.get();
        // With the default threshold of 10, a press at (100, 100) becomes a drag at (106, 108),
        // exactly 10 pixels away, but not yet at (106, 107).
        if (drag && !p.dragging && glm::length(screenPoint - p.pressPosition) >= dragThreshold) {
            p.dragging = true;
            // data was built before the drag began and has to be brought up to date by hand.
            data.dragging = true;
            Execute<IBeginDragHandler>(*drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // A drag that goes to another object than the press cancels the press.
            if (GameObject* press = p.press.get(); press && press != drag) {
                Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                // With press cleared, Release sends this object neither a second up event nor a
                // click. When press and drag are the same object, the click stays possible after
                // the drag.
                p.press.reset();
                p.eligibleForClick = false;
            }
        }
        // Runs in the same call as the begin event too, so the movement that crossed the threshold
        // is not lost. A held pointer that rests sends nothing.
        if (p.dragging && drag && delta != glm::vec2(0))
            Execute<IDragHandler>(*drag, [&](IDragHandler& h) { h.OnDrag(data); });
        return;
    }
    if (!pressed && p.pressed) Release(pointerId, p, current);
}

void EventSystem::Release(int id, Pointer& p, GameObject* current) {
    // Taken before the fields are cleared below, so the handlers still see the press target and
    // whether a drag was on.
    PointerEventData data = EventFor(id, p, {0, 0});
    data.pointerCurrentRaycast = current;
    p.pressed = false;
    if (GameObject* press = p.press.get()) {
        Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // The nearest click handler at the release point must be the press object itself;
        // releasing over a child of it still clicks when the child has no click handler.
        if (p.eligibleForClick && GetEventHandler<IPointerClickHandler>(current) == press)
            Execute<IPointerClickHandler>(*press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (GameObject* drag = p.drag.get(); drag && p.dragging)
        Execute<IEndDragHandler>(*drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    p.press.reset();
    p.drag.reset();
    p.dragging = false;
    p.eligibleForClick = false;
}

void EventSystem::RemovePointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (p.pressed) {
        // The last position is cast again against the present layout, so a lifted finger can still
        // click.
        std::vector<RaycastResult> hits = RaycastAll(p.position);
        Release(pointerId, p, hits.empty() ? nullptr : hits.front().gameObject);
    }
    UpdateHover(pointerId, p, nullptr);
    // The entry goes last because p refers into it.
    pointers_.erase(pointerId);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.over;
}

// Navigation.

bool EventSystem::Move(MoveDirection direction) {
    GameObject* selected = currentSelectedGameObject();
    // An inactive selection gets no event but stays selected. True means that there was an object
    // to send to, not that a handler took the event.
    if (!selected || !selected->activeInHierarchy()) return false;
    AxisEventData data;
    data.moveDir = direction;
    Execute<IMoveHandler>(*selected, [&](IMoveHandler& h) { h.OnMove(data); });
    return true;
}

bool EventSystem::Submit() {
    GameObject* selected = currentSelectedGameObject();
    if (!selected || !selected->activeInHierarchy()) return false;
    BaseEventData data;
    Execute<ISubmitHandler>(*selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    return true;
}

// Registries.

void EventSystem::AddCanvas(Canvas& canvas) {
    // A canvas listed twice would be cast twice and give double hits.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

void EventSystem::AddSelectable(Selectable& selectable) {
    if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end())
        selectables_.push_back(&selectable);
}

void EventSystem::RemoveSelectable(Selectable& selectable) {
    std::erase(selectables_, &selectable);
}

// The strings are the names that content uses, so they have to stay as they are even if a class is
// renamed.
void RegisterUIComponents() {
    ComponentTypes::Register<RectTransform>("RectTransform");
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<CanvasGroup>("CanvasGroup");
    ComponentTypes::Register<RectMask>("RectMask");
    ComponentTypes::Register<Image>("Image");
    ComponentTypes::Register<Text>("Text");
    ComponentTypes::Register<Button>("Button");
    ComponentTypes::Register<Toggle>("Toggle");
    ComponentTypes::Register<Slider>("Slider");
    ComponentTypes::Register<Scrollbar>("Scrollbar");
    ComponentTypes::Register<ScrollRect>("ScrollRect");
    ComponentTypes::Register<InputModule>("InputModule");
}

}  // namespace trio
