// Controls: what every selectable control shares (interactable, the colour of
// its state, navigation to its neighbours), the button and the toggle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

namespace trio {

class Selectable;

// How a control finds its neighbour in a direction: None (never), Horizontal
// or Vertical (by position, along that axis only), Automatic (by position in
// all four directions) or Explicit (the four named controls).
enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

template <>
struct EnumNames<NavigationMode> {
    static constexpr std::pair<NavigationMode, std::string_view> entries[] = {
        {NavigationMode::None, "None"},
        {NavigationMode::Horizontal, "Horizontal"},
        {NavigationMode::Vertical, "Vertical"},
        {NavigationMode::Automatic, "Automatic"},
        {NavigationMode::Explicit, "Explicit"}};
};

struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;

    void Describe(Fields& f);
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

template <>
struct EnumNames<SelectableTransition> {
    static constexpr std::pair<SelectableTransition, std::string_view> entries[] = {
        {SelectableTransition::None, "None"}, {SelectableTransition::ColorTint, "ColorTint"}};
};

// The tint of the target graphic in each state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    void Describe(Fields& f);
};

// A control that can be selected, pointed at and pressed. Its state is
// Disabled when not interactable (itself or through a canvas group), else
// Pressed while a press on it lasts, Selected while it is the selected
// control, Highlighted while the pointer is over it, else Normal.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  public:
    Navigation navigation;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // a graphic on the same object when not set

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Interactable, and no canvas group above has turned controls off.
    bool IsInteractable() const;
    bool IsSelected() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    SelectionState currentSelectionState() const;
    // The tint of the current state (white without a colour transition).
    Color TintColor() const;

    // Makes this the selected control (the selection event follows when it was not).
    void Select();

    // The neighbour navigation leads to; nullptr when there is none.
    Selectable* FindSelectable(MoveDirection direction) const;
    Selectable* FindSelectableOnUp() const { return FindSelectable(MoveDirection::Up); }
    Selectable* FindSelectableOnDown() const { return FindSelectable(MoveDirection::Down); }
    Selectable* FindSelectableOnLeft() const { return FindSelectable(MoveDirection::Left); }
    Selectable* FindSelectableOnRight() const { return FindSelectable(MoveDirection::Right); }

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    // A press selects the control (unless its navigation is None).
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // Moves the selection to the neighbour in that direction, if any.
    void OnMove(AxisEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

  private:
    // The neighbour found by position among the enabled, interactable controls.
    Selectable* FindByPosition(MoveDirection direction) const;

    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

// Clicks when pressed and released over it, or on submit, while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    UIEvent<> onClick;

    // Clicks, as the pointer or submit would: nothing unless active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

// On or off; a click or submit flips it while interactable. Its graphic (a
// check mark) is enabled only while it is on. onValueChanged runs on changes
// only.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; onValueChanged runs when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void OnEnable() override;
    void Describe(Fields& f) override;

  private:
    void ShowGraphic();

    bool isOn_ = false;
};

}  // namespace trio
