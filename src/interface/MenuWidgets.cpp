/*
 * Builds the controls of the in-game menus in code and keeps their look in step with animations
 * and control state. The builder functions create an object, place it through Place or Fill, add
 * its graphics and wire its callback, with Row supplying the shared label half of slider and
 * toggle rows. At run time the components poll in LateUpdate: MenuPage compares the animator's
 * state with its own and opens or closes its canvas group, ControlLabel dims a label, and
 * StateFade drives an image's alpha. Pages share the event system's single selection, which they
 * set on showing and give up on hiding.
 */
#include "interface/MenuWidgets.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/PlaySound.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

// A settings row: its label's width, and the control's at the right.
constexpr float kRowWidth = 540;
constexpr float kRowHeight = 48;
constexpr float kControlWidth = 260;
constexpr float kTrackHeight = 12;
constexpr float kHandleSize = 30;
constexpr float kKnobInset = 3;
constexpr float kBoxSize = 34;
// How much of its ink a label keeps while its control does not answer.
constexpr float kQuietLabel = 0.4f;

// Overrides these three colours only; the control's other colours keep their defaults.
void Tint(Selectable& control) {
    control.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    control.colors.pressedColor = {0.86f, 0.82f, 0.74f, 1};
    control.colors.selectedColor = {1, 0.84f, 0.56f, 1};
}

// Whether the selected control lies inside object.
bool SelectionInside(const GameObject& object) {
    // Climbs from the selected object through its parents, so object itself counts as inside; with
    // nothing selected the loop does not run and the answer is false.
    for (const GameObject* o = EventSystem::Current().currentSelectedGameObject(); o; o = o->parent())
        if (o == &object) return true;
    return false;
}

GameObject& Row(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position) {
    GameObject& row = GameObject::Create(name + "Row", &parent);
    Place(row, {0.5f, 0.5f}, position, {kRowWidth, kRowHeight});
    // The label fills the left half of the row: its width is 540 - 260 - 20 = 260 and its centre
    // -(540 - 260) / 2 + 10 = -130, so it spans -260 to 0. A slider, 260 wide and set 10 in from
    // the right edge, spans 0 to 260, and the two meet without overlapping.
    Text& label = KeyedLabel(row, "Label", key, 22, {-(kRowWidth - kControlWidth) * 0.5f + 10, 0},
                             {kRowWidth - kControlWidth - 20, kRowHeight});
    label.alignment = TextAnchor::MiddleLeft;
    label.autoSize = true;
    label.minSize = 14;
    label.maxSize = 22;
    return row;
}

}  // namespace

// Components.

void MenuPage::Describe(Fields& f) {
    f("anim", anim);
    f("layer", layer);
    f("state", state);
    f("group", group);
    f("firstSelected", firstSelected);
    f("holdSelection", holdSelection);
}

void MenuPage::LateUpdate() {
    const bool now = anim && anim->GetCurrentStateInfo(layer).IsName(state);
    // Until known_ is set, Show runs whatever the state is, so the group and the selection agree
    // with shown_ from the first pass. After that it runs only on a change. A missing animator
    // counts as not being on the state.
    if (!known_ || now != shown_) {
        known_ = true;
        Show(now);
    } else if (shown_ && holdSelection && !EventSystem::Current().currentSelectedGameObject()) {
        SelectFirst();
    }
}

void MenuPage::Show(bool shown) {
    shown_ = shown;
    // The group is opened before SelectFirst runs, because that skips controls that are not
    // interactable. Without a group the page still handles the selection.
    if (CanvasGroup* g = group.get()) {
        g->alpha = shown ? 1.0f : 0.0f;
        g->blocksRaycasts = shown;
        g->interactable = shown;
    }
    // On hiding, the selection is cleared only if it lies inside this page; another page may
    // already have shown itself and selected its own control, which must be kept.
    if (shown)
        SelectFirst();
    else if (SelectionInside(gameObject()))
        EventSystem::Current().SetSelectedGameObject(nullptr);
}

// If no entry qualifies, the current selection is left as it was.
void MenuPage::SelectFirst() {
    for (const Ref<Selectable>& control : firstSelected)
        if (control && control->IsInteractable() && control->gameObject().activeInHierarchy()) {
            EventSystem::Current().SetSelectedGameObject(&control->gameObject());
            return;
        }
}

void ControlLabel::Describe(Fields& f) {
    f("control", control);
    f("label", label);
}

void ControlLabel::LateUpdate() {
    // Written every frame, so an alpha set on this label elsewhere does not last; the rest of its
    // colour is untouched.
    if (control && label) label->color.a = control->IsInteractable() ? 1.0f : kQuietLabel;
}

void StateFade::Describe(Fields& f) {
    f("anim", anim);
    f("image", image);
    f("fadeStates", fadeStates);
    f("opaqueStates", opaqueStates);
}

void StateFade::LateUpdate() {
    if (!anim || !image) return;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    auto among = [&state](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(),
                           [&state](const std::string& n) { return state.IsName(n); });
    };
    float alpha = 0;
    // A state 40% played gives 0.4; time past the end of the state, such as 1.3, is held at 1.
    if (among(fadeStates)) alpha = math::Clamp01(state.normalizedTime);
    // Tested last, so a state named in both lists is fully opaque.
    if (among(opaqueStates)) alpha = 1;
    image->color.a = alpha;
}

// Widgets.

MenuPage& ShowOnState(GameObject& object, Animator& anim, int layer, const std::string& state) {
    // Starts in the same condition that Show(false) leaves, so the page is not visible before its
    // first LateUpdate. The caller fills in firstSelected on the returned page.
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    group.interactable = false;
    MenuPage& page = object.AddComponent<MenuPage>();
    page.anim = &anim;
    page.layer = layer;
    page.state = state;
    page.group = &group;
    return page;
}

RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    // Using the anchor as pivot aligns matching points: with anchor {1, 0.5} and position {-10,
    // 0}, the right edge sits 10 units inside the parent's right edge.
    return Place(object, anchor, anchor, position, size);
}

RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size) {
    // An existing rectangle is reused, so an object can be placed again without gaining a second
    // one.
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = &object.AddComponent<RectTransform>();
    rect->SetAnchors(anchor);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

RectTransform& Fill(GameObject& object) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) rect = &object.AddComponent<RectTransform>();
    rect->Stretch();
    return *rect;
}

Text& KeyedLabel(GameObject& parent, const std::string& name, std::string_view key, float size,
                 glm::vec2 position, glm::vec2 box) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, position, box);
    Text& text = object.AddComponent<Text>();
    text.fontSize = size;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kMenuInk;
    // The label takes no pointer hits, so a press on the text goes to the control behind it.
    text.raycastTarget = false;
    if (!key.empty()) object.AddComponent<StringReplace>().key = std::string(key);
    return text;
}

GameObject& Panel(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                  const Color& face) {
    GameObject& panel = GameObject::Create(name, &parent);
    Place(panel, {0.5f, 0.5f}, position, size);
    Image& backdrop = panel.AddComponent<Image>();
    backdrop.sprite = "Panel";
    backdrop.color = face;
    return panel;
}

Button& MenuButton(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                   glm::vec2 size, std::function<void()> onClick) {
    GameObject& object = GameObject::Create(name, &parent);
    Place(object, {0.5f, 0.5f}, position, size);
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = kButtonFace;
    Button& button = object.AddComponent<Button>();
    Tint(button);
    object.AddComponent<PlayHighlightSound>();
    // Leaves a margin of 8 units at each side and 3 above and below: a 200 by 48 button gets a 184
    // by 42 label box, within which the text shrinks from 22 to no less than 11.
    Text& label = KeyedLabel(object, "Label", key, 22, {0, 0}, size - glm::vec2(16, 6));
    label.autoSize = true;
    label.minSize = 11;
    label.maxSize = 22;
    ControlLabel& quiet = object.AddComponent<ControlLabel>();
    quiet.control = &button;
    quiet.label = &label;
    // An empty function is not registered, since calling an empty std::function throws.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

Slider& SliderRow(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                  float min, float max, std::function<void()> onChange) {
    GameObject& row = Row(parent, name, key, position);
    GameObject& object = GameObject::Create(name, &row);
    Place(object, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {kControlWidth, kHandleSize});
    // The bar takes the pointer over its whole height; the track is drawn thinner.
    Image& hit = object.AddComponent<Image>();
    // Invisible, but still the slider's pointer target; the drawn parts below turn their own
    // raycastTarget off.
    hit.color = Color::Clear();
    Slider& slider = object.AddComponent<Slider>();
    Tint(slider);

    GameObject& track = GameObject::Create("Track", &object);
    // The track is 260 - 30 = 230 wide, one handle width shorter than the bar, and the handle's
    // area below has the same width, so fill and handle travel over equal lengths.
    Place(track, {0.5f, 0.5f}, {0, 0}, {kControlWidth - kHandleSize, kTrackHeight});
    Image& trackImage = track.AddComponent<Image>();
    trackImage.sprite = "Track";
    trackImage.color = kTrack;
    trackImage.raycastTarget = false;
    GameObject& fill = GameObject::Create("Fill", &track);
    RectTransform& fillRect = Fill(fill);
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.sprite = "Track";
    fillImage.color = kAccent;
    fillImage.raycastTarget = false;

    GameObject& area = GameObject::Create("HandleArea", &object);
    Place(area, {0.5f, 0.5f}, {0, 0}, {kControlWidth - kHandleSize, kHandleSize});
    // The handle spans the area's height; a soft shadow rims its knob.
    GameObject& handle = GameObject::Create("Handle", &area);
    RectTransform& handleRect = Place(handle, {0, 0.5f}, {0, 0}, {kHandleSize, 0});
    Image& rim = handle.AddComponent<Image>();
    rim.sprite = "Knob";
    rim.color = {kMenuInk.r, kMenuInk.g, kMenuInk.b, 0.35f};
    rim.raycastTarget = false;
    GameObject& knobObject = GameObject::Create("Knob", &handle);
    // The knob is 30 - 2 * 3 = 24 units across, which leaves a 3-unit ring of the rim showing
    // around it.
    Place(knobObject, {0.5f, 0.5f}, {0, 0}, glm::vec2(kHandleSize - 2 * kKnobInset));
    Image& knob = knobObject.AddComponent<Image>();
    knob.sprite = "Knob";
    knob.raycastTarget = false;
    // The tints go to the knob, because the image on the slider's own object is transparent.
    slider.targetGraphic = &knob;

    slider.fillRect = &fillRect;
    slider.handleRect = &handleRect;
    // The range is set before the listener is added, so a value adjusted to fit it does not call
    // onChange.
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    // The new value is dropped here, so a handler that needs it must read it from the slider.
    if (onChange) slider.onValueChanged.AddListener([onChange = std::move(onChange)](float) { onChange(); });
    return slider;
}

Toggle& ToggleRow(GameObject& parent, const std::string& name, std::string_view key, glm::vec2 position,
                  std::function<void()> onChange) {
    GameObject& row = Row(parent, name, key, position);
    GameObject& object = GameObject::Create(name, &row);
    Place(object, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {kBoxSize, kBoxSize});
    Image& box = object.AddComponent<Image>();
    box.sprite = "Box";
    box.color = kTrack;
    Toggle& toggle = object.AddComponent<Toggle>();
    Tint(toggle);
    GameObject& mark = GameObject::Create("Checkmark", &object);
    // The mark is 34 - 14 = 20 units across, centred with 7 units of box showing on each side.
    Place(mark, {0.5f, 0.5f}, {0, 0}, {kBoxSize - 14, kBoxSize - 14});
    Image& check = mark.AddComponent<Image>();
    check.sprite = "Check";
    check.color = kAccent;
    check.raycastTarget = false;
    toggle.graphic = &check;
    // As with the slider, the handler gets no argument and reads the toggle for its new state.
    if (onChange) toggle.onValueChanged.AddListener([onChange = std::move(onChange)](bool) { onChange(); });
    return toggle;
}

}  // namespace trio
