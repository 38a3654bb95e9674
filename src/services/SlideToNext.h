// SlideToNext: a swipe across a menu page that drags the page's animation with
// the finger and, let go, goes on to the next page or falls back.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Injected.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace trio {

class Animator;

// What a swipe needs of the main menu (the menu layer above implements it).
class MenuPaging : public Injected<MenuPaging> {
  public:
    // Shows the menu page of that state.
    virtual void SwitchMenuState(int state) = 0;
    // The player has accepted the legal terms.
    virtual bool HasAgreed() const = 0;

  protected:
    ~MenuPaging() = default;
};

// Bound to the drag events of the page it sits on. The drag's share of the
// screen's width (toward the next page: leftward when forward) scrubs
// animationClipName on layer 0 of canvasAnimator. Let go while still moving
// on (or resting), the menu goes to targetState; moving back, it returns to
// defaultState and the page's animation plays back ("Speed" -1). With
// blockForLegal nothing happens until the legal terms are accepted.
// mainMenuManager names the menu (a component implementing MenuPaging); when
// empty, the live one is used.
class SlideToNext : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    Ref<Component> mainMenuManager;
    Ref<Animator> canvasAnimator;
    int defaultState = 0;
    int targetState = 0;
    std::string animationClipName;
    bool forward = true;
    float xStart = 0;
    bool useTouch = true;
    float slidePercent = 0;
    float previousPercent = 0;
    bool blockForLegal = false;

    void Describe(Fields& f) override;

    void StartDrag();
    void Dragging();
    void EndDrag();

    void OnBeginDrag(PointerEventData&) override { StartDrag(); }
    void OnDrag(PointerEventData&) override { Dragging(); }
    void OnEndDrag(PointerEventData&) override { EndDrag(); }

  private:
    MenuPaging* Menu() const;
    bool Blocked() const;
    float PointerX() const;
};

}  // namespace trio
