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

// A value in minValue..maxValue (whole numbers when asked). The fill rectangle
// spans from the start to the value and the handle sits at the value (both by
// their anchors along the slider's axis). Pressing or dragging sets the value
// from the pointer along the handle's (else the fill's, else its own) parent
// area; moving along the axis steps it by a tenth of the range (1 for whole
// numbers); moving across it navigates. onValueChanged runs on changes only.
class Slider : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    SliderDirection direction() const { return direction_; }
    // These keep the value inside the new range (the change handlers run if it moves).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);
    void SetDirection(SliderDirection direction);

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); onValueChanged runs when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;
    void Describe(Fields& f) override;

  private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const glm::vec2& screenPoint);
    bool horizontal() const;
    bool reversed() const;

    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float value_ = 0;
};

// A position 0..1 (0 at the left or bottom for LeftToRight and BottomToTop)
// with a handle `size` of the track long. numberOfSteps above 1 snaps the
// value to that many positions. Pressing or dragging moves the handle's centre
// to the pointer; moving along the axis steps by a tenth (or one step).
// onValueChanged runs on changes only.
class Scrollbar : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    // Clamped to 0..1.
    void SetSize(float size);
    int numberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int steps);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

    void OnEnable() override;
    void Describe(Fields& f) override;

  private:
    float Snapped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const glm::vec2& screenPoint);
    bool horizontal() const;
    bool reversed() const;

    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
};

}  // namespace trio
