// The event system of the interface: the selected control, pointer events
// (enter, exit, down, up, click, drag) sent to the widgets under a screen
// point, navigation and submit sent to the selection, and the interface ray
// cast that lists the widgets under a point, topmost first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace trio {

class Canvas;
class Graphic;
class Selectable;

enum class MoveDirection { Left, Up, Right, Down };

struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

// One pointer (the mouse or virtual pointer as 0, touches by their own ids),
// in screen pixels with the origin bottom left.
struct PointerEventData : BaseEventData {
    int pointerId = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};  // since the pointer's previous position
    glm::vec2 pressPosition{0};
    GameObject* pointerCurrentRaycast = nullptr;  // the topmost widget under the pointer
    GameObject* pointerPress = nullptr;           // the object the press went to
    bool dragging = false;
};

struct AxisEventData : BaseEventData {
    MoveDirection moveDir = MoveDirection::Up;
};

// Components receive interface events by deriving from these. An event goes
// to every enabled handler of its kind on the target object.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};
class IMoveHandler {
  public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData& eventData) = 0;
};
class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& eventData) = 0;
};

// One widget under a screen point.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  // place in its canvas's draw order
    const std::string& name() const { return gameObject->name(); }
};

// One per engine. Input reaches it through ProcessPointer, Move and Submit,
// whoever turns devices into those calls; it does not read devices itself.
class EventSystem : public EngineSystem {
  public:
    // The running engine's event system.
    static EventSystem& Current();

    // A press that moves this many pixels from where it began becomes a drag.
    float dragThreshold = 10;

    // The selected control's object; nullptr when none (or it was destroyed).
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Selects an object (nullptr: none): the old one gets the deselection event,
    // the new one the selection event. Nothing when it is already selected; a
    // call from inside a selection event is refused with a log line.
    void SetSelectedGameObject(GameObject* selected);
    // Sends the selection event to an object's handlers without changing the selection.
    void SendSelectEvent(GameObject& target);

    // The widgets under a screen point, topmost first: enabled graphics that
    // take pointer hits, on screen-space canvases, inside their masks.
    std::vector<RaycastResult> RaycastAll(const glm::vec2& screenPoint) const;
    std::vector<RaycastResult> RaycastAll(const glm::vec2& screenPoint, const glm::vec2& screenSize) const;

    // The state of one pointer this frame: where it is and whether it is held.
    // Sends enter and exit as the widget under it changes, down when a press
    // begins, drag events once it moves dragThreshold pixels, up when it ends,
    // and click when it ends over the object it began on (and did not turn into
    // a drag elsewhere). A press on nothing selectable clears the selection.
    void ProcessPointer(const glm::vec2& screenPoint, bool pressed, int pointerId = 0);
    // A pointer that is gone (a lifted finger): releases it where it was, then exits.
    void RemovePointer(int pointerId);
    // Whether the pointer is over any widget, as of its last ProcessPointer.
    bool IsPointerOverGameObject(int pointerId = 0) const;

    // Navigation: the selected control gets the move event (a control moves the
    // selection to its neighbour, a slider may change its value). False when
    // nothing is selected.
    bool Move(MoveDirection direction);
    // The selected control gets the submit event (a button clicks, a toggle
    // flips). False when nothing is selected.
    bool Submit();

    // Registries kept by the components themselves.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // The enabled outermost canvases, bottom first (the order they draw in).
    std::vector<Canvas*> SortedRootCanvases() const;
    const std::vector<Selectable*>& selectables() const { return selectables_; }
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddSelectable(Selectable& selectable);
    void RemoveSelectable(Selectable& selectable);

    // Sends an event to every enabled handler of kind H on target; false when it has none.
    template <class H, class Fn>
    static bool Execute(GameObject& target, Fn&& fn) {
        std::vector<Ref<Component>> handlers;
        for (const auto& c : target.components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) handlers.emplace_back(c.get());
        for (Ref<Component>& ref : handlers)
            if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
        return !handlers.empty();
    }
    // The object itself or its nearest ancestor with an enabled handler of kind H; nullptr when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* o = start; o; o = o->parent())
            for (const auto& c : o->components())
                if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return o;
        return nullptr;
    }

  private:
    struct Pointer {
        bool pressed = false;
        glm::vec2 position{0};
        glm::vec2 pressPosition{0};
        bool over = false;                     // something was under it
        std::vector<Ref<GameObject>> entered;  // the hovered object and its ancestors
        Ref<GameObject> press;
        Ref<GameObject> drag;
        bool dragging = false;
        bool eligibleForClick = false;
    };

    PointerEventData EventFor(int id, const Pointer& p, const glm::vec2& delta) const;
    void UpdateHover(int id, Pointer& p, GameObject* hovered);
    void Release(int id, Pointer& p, GameObject* current);

    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::map<int, Pointer> pointers_;
    std::vector<Canvas*> canvases_;
    std::vector<Selectable*> selectables_;
};

// The widgets under a screen point on the current screen, topmost first
// (EventSystem::RaycastAll).
std::vector<RaycastResult> RaycastUI(const glm::vec2& screenPoint);

// Names the interface components for content ("Canvas", "Image", "Button", ...).
void RegisterUIComponents();

}  // namespace trio
