// Value controls: the slider (a value between a minimum and a maximum) and the
// scroll bar (a position 0..1 with a handle of some size).
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace trio {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<SliderDirection, std::string_view> entries[] = {
        {SliderDirection::LeftToRight, "LeftToRight"},
        {SliderDirection::RightToLeft, "RightToLeft"},
        {SliderDirection::BottomToTop, "BottomToTop"},
        {SliderDirection::TopToBottom, "TopToBottom"}};
};

// What the slider and the scroll bar share: a value along an axis in one of
// four directions, set by pressing or dragging along it and stepped by moves
// along it (moves across it, or to an explicit neighbour, navigate).
// onValueChanged runs on changes only.
class AxisControl : public Selectable, public IDragHandler {
  public:
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    // Constrains the value (each control by its own rule); onValueChanged runs when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnEnable() override;

  protected:
    // The value as the control keeps it.
    virtual float Constrained(float value) const = 0;
    // How far one move along the axis steps the value.
    virtual float MoveStep() const = 0;
    virtual void UpdateVisuals() = 0;
    virtual void SetFromPointer(const glm::vec2& screenPoint) = 0;
    void Set(float value, bool notify);
    bool horizontal() const;
    bool reversed() const;

    SliderDirection direction_ = SliderDirection::LeftToRight;
    float value_ = 0;
};

// A value in minValue..maxValue (whole numbers when asked). The fill rectangle
// spans from the start to the value and the handle sits at the value (both by
// their anchors along the slider's axis). Pressing or dragging sets the value
// from the pointer along the handle's (else the fill's, else its own) parent
// area; moving along the axis steps it by a tenth of the range (1 for whole
// numbers).
class Slider : public AxisControl {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // These keep the value inside the new range (the change handlers run if it moves).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);

    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void Describe(Fields& f) override;

  private:
    // Clamped to the range, rounded for whole numbers.
    float Constrained(float value) const override;
    float MoveStep() const override;
    void UpdateVisuals() override;
    void SetFromPointer(const glm::vec2& screenPoint) override;

    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
};

// A position 0..1 (0 at the left or bottom for LeftToRight and BottomToTop)
// with a handle `size` of the track long. numberOfSteps above 1 snaps the
// value to that many positions. Pressing or dragging moves the handle's centre
// to the pointer; moving along the axis steps by a tenth (or one step).
class Scrollbar : public AxisControl {
  public:
    Ref<RectTransform> handleRect;

    float size() const { return size_; }
    // Clamped to 0..1.
    void SetSize(float size);
    int numberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int steps);

    void Describe(Fields& f) override;

  private:
    // Clamped to 0..1, snapped to the steps.
    float Constrained(float value) const override;
    float MoveStep() const override;
    void UpdateVisuals() override;
    void SetFromPointer(const glm::vec2& screenPoint) override;

    float size_ = 0.2f;
    int steps_ = 0;
};

}  // namespace trio
