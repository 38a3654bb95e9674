/*
 * Turns pointer positions and moves into a value along one of four directions, and shows that
 * value through the anchors of the fill and handle. Input for both controls ends in
 * AxisControl::Set, which constrains the value, stores it, updates the visuals and then notifies.
 * Slider and Scrollbar supply the rule, the step, the layout and the pointer mapping as overrides.
 * Values run from the start of the direction to its end; reversed directions are mirrored when the
 * pointer is read, when a move gets its sign and when anchors are placed.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace trio {

namespace {

bool Horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}

bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

// Anchors a rectangle to span lo..hi of its parent along one axis and all of it along the other.
void Span(RectTransform* rect, int axis, float lo, float hi) {
    if (!rect) return;
    // Both axes are first stretched over the parent, then the chosen one is narrowed (0 is x, 1 is
    // y). Only anchors are written.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->anchorMin[axis] = lo;
    rect->anchorMax[axis] = hi;
}

// Where a screen point lies along an axis of a rectangle, as 0..1 of it; false
// for a rectangle of no length.
bool Fraction(const RectTransform& area, int axis, const glm::vec2& screenPoint, float handle, float& out) {
    Rect r = area.screenRect();
    float start = axis == 0 ? r.x : r.y;
    float length = axis == 0 ? r.width : r.height;
    // The handle's centre can travel only the length the handle leaves free. A handle as long as
    // the track leaves none, and the test below then avoids dividing by zero.
    float travel = length * (1 - handle);
    if (travel <= 0) return false;
    // With a length of 100 and a handle of 0.2, travel is 80: a point 50 from the start gives (50
    // - 10) / 80 = 0.5. A point at the start itself gives -0.125; the result is not clamped here,
    // the callers' setters do that.
    out = (screenPoint[axis] - start - length * handle * 0.5f) / travel;
    return true;
}

// Whether a move goes along a control's axis, and which way (+1 toward the end).
bool AlongAxis(MoveDirection move, bool horizontal, bool reversed, float& sign) {
    bool horizontalMove = move == MoveDirection::Left || move == MoveDirection::Right;
    if (horizontalMove != horizontal) return false;
    sign = (move == MoveDirection::Right || move == MoveDirection::Up) ? 1.0f : -1.0f;
    // On a RightToLeft control, Left starts as -1 and becomes +1, toward the end.
    if (reversed) sign = -sign;
    return true;
}

}  // namespace

// What both controls share.

bool AxisControl::horizontal() const {
    return Horizontal(direction_);
}

bool AxisControl::reversed() const {
    return Reversed(direction_);
}

void AxisControl::Set(float value, bool notify) {
    // Constraining comes before the comparison, so asking for 5 on a 0..1 control already at 1
    // counts as no change and runs no handlers.
    value = Constrained(value);
    bool changed = value != value_;
    value_ = value;
    // Runs even for an unchanged value, because the limits may have moved: 0.5 sits halfway in
    // 0..1 but a quarter along 0..2. It comes before the handlers, so they find the visuals up to
    // date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void AxisControl::SetValue(float value) {
    Set(value, true);
}

void AxisControl::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void AxisControl::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void AxisControl::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void AxisControl::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) SetFromPointer(eventData.position);
}

void AxisControl::OnMove(AxisEventData& eventData) {
    float sign = 0;
    // An explicit neighbour on that side takes precedence over stepping the value.
    bool explicitTarget = navigation.mode == NavigationMode::Explicit && FindSelectable(eventData.moveDir);
    // A control that is not interactable passes moves on too, so the selection can leave it.
    if (!IsInteractable() || explicitTarget ||
        !AlongAxis(eventData.moveDir, horizontal(), reversed(), sign)) {
        Selectable::OnMove(eventData);
        return;
    }
    // At the end of the range the step is constrained away; the move is still used up and does not
    // navigate.
    SetValue(value_ + sign * MoveStep());
}

void AxisControl::OnEnable() {
    Selectable::OnEnable();
    // Describe exposes the value and its limits without going through the setters, so the value is
    // constrained again here, without notifying.
    Set(value_, false);
}

// Slider.

float Slider::Constrained(float value) const {
    // The limits may be given in either order, while std::clamp requires the low one first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (std::isnan(value)) value = lo;
    value = std::clamp(value, lo, hi);
    if (whole_) value = static_cast<float>(math::RoundHalfToEven(value));
    return value;
}

float Slider::MoveStep() const {
    return whole_ ? 1.0f : (max_ - min_) * 0.1f;
}

void Slider::SetMinValue(float value) {
    min_ = value;
    // Raising the minimum of a 0..10 slider from 0 to 3 while the value is 1 moves the value to 3
    // and notifies once.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    max_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    return math::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(math::LerpUnclamped(min_, max_, math::Clamp01(normalized)));
}

void Slider::UpdateVisuals() {
    int axis = horizontal() ? 0 : 1;
    float n = normalizedValue();
    // For a value 0.3 along the range, a reversed fill spans 0.7..1 and the handle sits at 0.7.
    if (reversed())
        Span(fillRect.get(), axis, 1 - n, 1);
    else
        Span(fillRect.get(), axis, 0, n);
    float at = reversed() ? 1 - n : n;
    Span(handleRect.get(), axis, at, at);
}

void Slider::SetFromPointer(const glm::vec2& screenPoint) {
    const RectTransform* area = nullptr;
    // The handle's parent is tried first, then the fill's; once an area is found the other part is
    // ignored. A part without a parent, or whose parent has no RectTransform, is passed over.
    for (const Ref<RectTransform>* part : {&handleRect, &fillRect})
        if (!area && *part && (*part)->gameObject().parent())
            area = (*part)->gameObject().parent()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    float t = 0;
    if (!area || !Fraction(*area, horizontal() ? 0 : 1, screenPoint, 0, t)) return;
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::Describe(Fields& f) {
    Selectable::Describe(f);
    f("fillRect", fillRect)("handleRect", handleRect)("direction", direction_);
    f("minValue", min_)("maxValue", max_)("wholeNumbers", whole_)("value", value_);
}

// Scrollbar.

float Scrollbar::Constrained(float value) const {
    if (std::isnan(value)) value = 0;
    value = math::Clamp01(value);
    if (steps_ > 1) {
        // Five steps give the positions 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 = 2.4 rounds to 2, which
        // gives 0.5. The test for more than one step also keeps this divisor above zero.
        float last = static_cast<float>(steps_ - 1);
        value = static_cast<float>(math::RoundHalfToEven(value * last)) / last;
    }
    return value;
}

float Scrollbar::MoveStep() const {
    return steps_ > 1 ? 1.0f / static_cast<float>(steps_ - 1) : 0.1f;
}

void Scrollbar::SetSize(float size) {
    size_ = std::isnan(size) ? 0 : math::Clamp01(size);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int steps) {
    // Negative counts are stored as 0; both 0 and 1 leave the value unsnapped.
    steps_ = std::max(steps, 0);
    Set(value_, true);
}

void Scrollbar::UpdateVisuals() {
    int axis = horizontal() ? 0 : 1;
    // The value places the handle within the space it leaves free: value 0.5 with size 0.2 starts
    // at 0.4 and spans 0.4..0.6, and value 1 spans 0.8..1, so the handle stays on the track.
    float start = value_ * (1 - size_);
    if (reversed())
        Span(handleRect.get(), axis, 1 - start - size_, 1 - start);
    else
        Span(handleRect.get(), axis, start, start + size_);
}

void Scrollbar::SetFromPointer(const glm::vec2& screenPoint) {
    const RectTransform* track = nullptr;
    if (handleRect && handleRect->gameObject().parent())
        track = handleRect->gameObject().parent()->GetComponent<RectTransform>();
    if (!track) track = GetComponent<RectTransform>();
    float t = 0;
    // Passing the size makes the pointer stand for the handle's centre. With a size of 1 there is
    // no travel, and the value stays as it is.
    if (!track || !Fraction(*track, horizontal() ? 0 : 1, screenPoint, size_, t)) return;
    SetValue(reversed() ? 1 - t : t);
}

void Scrollbar::Describe(Fields& f) {
    Selectable::Describe(f);
    f("handleRect", handleRect)("direction", direction_)("value", value_)("size", size_);
    f("numberOfSteps", steps_);
}

}  // namespace trio
