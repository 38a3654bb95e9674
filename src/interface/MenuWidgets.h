// The in-game interface's widgets: labels by language key, buttons, slider
// and toggle rows and panels in the game's look, and two components whose
// look follows an animation's state — a page (shown, and its first control
// selected, while the menu's animation is on its state) and a fade.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Selectable;
class Slider;
class Text;
class Toggle;

// The game's ink, and the faces of its buttons and panels.
inline constexpr Color kMenuInk{0.27f, 0.24f, 0.30f, 1};
inline constexpr Color kButtonFace{0.98f, 0.91f, 0.79f, 1};
inline constexpr Color kPanelFace{0.99f, 0.97f, 0.94f, 1};
inline constexpr Color kAccent{0.93f, 0.60f, 0.22f, 1};
inline constexpr Color kTrack{0.84f, 0.79f, 0.72f, 1};

// Shown while layer `layer` of anim is on `state` (its canvas group takes
// pointer hits and its controls answer), hidden otherwise. When it shows, its
// first control is selected if it can be, for the keys and the gamepad (with
// holdSelection, also whenever nothing is selected while it shows); when it
// hides, a selection inside it is dropped.
class MenuPage : public Component {
  public:
    Ref<Animator> anim;
    int layer = 0;
    std::string state;
    Ref<CanvasGroup> group;
    // Tried in order: the first that is interactable is selected.
    std::vector<Ref<Selectable>> firstSelected;
    bool holdSelection = false;

    void LateUpdate() override;
    void Describe(Fields& f) override;

    bool shown() const { return shown_; }

  private:
    void Show(bool shown);
    void SelectFirst();
    bool shown_ = false;
    bool known_ = false;
};

// A control's label, faded while the control does not answer.
class ControlLabel : public Component {
  public:
    Ref<Selectable> control;
    Ref<Text> label;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

// An image's alpha by layer 0 of anim: 1 in the opaqueStates, rising as far
// as the state has played in the fadeStates, 0 in any other.
class StateFade : public Component {
  public:
    Ref<Animator> anim;
    Ref<Image> image;
    std::vector<std::string> fadeStates;
    std::vector<std::string> opaqueStates;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

// Hides object (its canvas group at alpha 0, taking no pointer hits) until
// layer `layer` of anim is on state: the page that shows it then, returned.
MenuPage& ShowOnState(GameObject& object, Animator& anim, int layer, const std::string& state);

// A control's action: target's method, called while target lives (nothing after).
template <class T>
std::function<void()> CallOn(std::type_identity_t<Ref<T>> target, void (T::*method)()) {
    return [target, method] {
        if (T* t = target.get()) (t->*method)();
    };
}

// A rectangle under parent: anchored at anchor (its pivot there too unless
// given), moved by position, of size.
RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size);
// A rectangle filling its parent.
RectTransform& Fill(GameObject& object);

// A label in the game's ink showing key's text in the current language;
// empty key: no text until one is given.
Text& KeyedLabel(GameObject& parent, const std::string& name, std::string_view key, float size,
                 glm::vec2 position, glm::vec2 box);
// A panel (a rounded face in `face`) under parent, centred at position.
GameObject& Panel(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  const Color& face = kPanelFace);
// A button with key's text fitted to it, in the game's look (hover, press
// and selection tint it; its selection plays the menu's sound); it calls
// onClick, when given.
Button& MenuButton(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                   glm::vec2 size, std::function<void()> onClick);
// A row of a settings page: key's text at the left, a slider from min to max
// at the right (named name) that calls onChange (when given) with its new value.
Slider& SliderRow(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                  float min, float max, std::function<void()> onChange);
// A row with key's text at the left and an on/off box at the right (named
// name) that calls onChange (when given) when flipped.
Toggle& ToggleRow(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                  std::function<void()> onChange);

}  // namespace trio
